#include "trace_path.h"

#include <cmath>

namespace veltar::plot {

namespace {

class PathBuilder
{
public:
    explicit PathBuilder(TracePath &path)
        : m_path(path)
    { }

    void add(QPointF point)
    {
        if (m_run.isEmpty() || m_run.constLast() != point)
            m_run.append(point);
    }

    void breakLine()
    {
        if (m_run.size() == 1)
            m_path.dots.append(m_run.constFirst());
        else if (m_run.size() > 1)
            m_path.lines.push_back(m_run);
        m_run.clear();
    }

private:
    TracePath &m_path;
    QPolygonF m_run;
};

} // namespace

TracePath MakeTracePath(
    const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot, const ValueAxis &axis)
{
    TracePath path;
    PathBuilder builder(path);
    const double columnWidth = plot.width() / grid.columns;
    const double secondsWide = grid.to - grid.from;
    const auto y = [&](double value) { return axis.yOf(value, plot.top(), plot.bottom()); };
    for (int column = -1; column <= grid.columns; ++column) {
        const ColumnEnvelope &cell = envelope.at(column);
        if (!cell.used)
            continue;
        if (!cell.joined)
            builder.breakLine();
        const bool edge = column < 0 || column == grid.columns;
        const double x = edge
            ? plot.left() + (cell.firstTime - grid.from) / secondsWide * plot.width()
            : plot.left() + (column + 0.5) * columnWidth;
        // Through the extremes in the order that keeps the stroke shortest.
        const bool minFirst = std::fabs(cell.first - cell.min) + std::fabs(cell.max - cell.last)
            <= std::fabs(cell.first - cell.max) + std::fabs(cell.min - cell.last);
        builder.add(QPointF(x, y(cell.first)));
        builder.add(QPointF(x, y(minFirst ? cell.min : cell.max)));
        builder.add(QPointF(x, y(minFirst ? cell.max : cell.min)));
        builder.add(QPointF(x, y(cell.last)));
    }
    builder.breakLine();
    return path;
}

} // namespace veltar::plot
