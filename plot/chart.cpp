#include "chart.h"

#include <QPainter>

#include <algorithm>

namespace veltar::plot {

std::size_t ChartRows::lowerBound(double seconds) const
{
    const auto before
        = [](const record::TickRow &row, double value) { return row.elapsed < value; };
    const auto inFirst = std::lower_bound(first.begin(), first.end(), seconds, before);
    if (inFirst != first.end())
        return static_cast<std::size_t>(inFirst - first.begin());
    const auto inSecond = std::lower_bound(second.begin(), second.end(), seconds, before);
    return first.size() + static_cast<std::size_t>(inSecond - second.begin());
}

void PaintChart(QPainter &painter, const QRectF &area, const ChartRows &rows, const ChartView &view)
{
    Q_UNUSED(rows);
    Q_UNUSED(view);
    painter.fillRect(area, Qt::white);
}

bool SaveChart(
    const QString &path, QSize size, const ChartRows &rows, const ChartView &view, QString *error)
{
    Q_UNUSED(path);
    Q_UNUSED(size);
    Q_UNUSED(rows);
    Q_UNUSED(view);
    if (error)
        *error = QStringLiteral("not yet");
    return false;
}

} // namespace veltar::plot
