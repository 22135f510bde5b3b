/*
 * Turns the column envelopes of a line into polylines and lone dots. MakeTracePath walks the
 * columns in order and feeds each used column's four points (first sample, both extremes, last
 * sample) into a PathBuilder. PathBuilder gathers consecutive distinct points into one run. At
 * each break it files that run as a polyline, or as a dot when the run holds a single point. A
 * last BreakLine after the loop flushes the final run.
 */
#include "trace_path.h"

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

class PathBuilder
{
public:
    explicit PathBuilder(TracePath &path)
        : path_(path)
    { }

    // A point equal to the one before is dropped. So a column whose samples are all one value adds
    // a single point, and a sample alone between breaks ends as a run of one.
    void Add(QPointF point)
    {
        if (run_.isEmpty() || run_.constLast() != point)
            run_.append(point);
    }

    // An empty run, as at the first column or after two breaks in a row, files nothing.
    void BreakLine()
    {
        if (run_.size() == 1)
            path_.dots.append(run_.constFirst());
        else if (run_.size() > 1)
            path_.lines.push_back(run_);
        run_.clear();
    }

private:
    TracePath &path_;
    QPolygonF run_;
};

} // namespace

TracePath MakeTracePath(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
    const ValueAxis &axis, int first, int last)
{
    TracePath path;
    PathBuilder builder(path);
    const double columnWidth = plot.width() / grid.columns;
    const double secondsWide = grid.to - grid.from;
    const auto y = [&](double value) { return axis.YOf(value, plot.top(), plot.bottom()); };
    // Clamped to -1 through grid.columns, the two edge columns just outside the view. The default
    // `last` of the int maximum therefore stops at grid.columns.
    for (int column = std::max(first, -1); column <= std::min(last, grid.columns); ++column) {
        const ColumnEnvelope &cell = envelope.At(column);
        if (!cell.used)
            continue;
        if (!cell.joined)
            builder.BreakLine();
        const bool edge = column < 0 || column == grid.columns;
        // Example for an edge column: from 10, to 20, plot left 0, width 100, and firstTime 8 give
        // x = -20, left of the plot. Example for a column in view: column 3 with columnWidth 2
        // gives x = 7, its middle.
        const double x = edge
            ? plot.left() + (cell.firstTime - grid.from) / secondsWide * plot.width()
            : plot.left() + (column + 0.5) * columnWidth;
        // Through the extremes in the order that keeps the stroke shortest.
        const bool minFirst = std::fabs(cell.first - cell.min) + std::fabs(cell.max - cell.last)
            <= std::fabs(cell.first - cell.max) + std::fabs(cell.min - cell.last);
        // Example: first 0, min -1, max 5, last 4. Going through min first costs 1 + 1 = 2,
        // through max first costs 5 + 5 = 10, so the stroke goes down to -1, then up to 5, then to
        // 4.
        builder.Add(QPointF(x, y(cell.first)));
        builder.Add(QPointF(x, y(minFirst ? cell.min : cell.max)));
        builder.Add(QPointF(x, y(minFirst ? cell.max : cell.min)));
        builder.Add(QPointF(x, y(cell.last)));
    }
    builder.BreakLine();
    return path;
}

} // namespace veltar::plot
