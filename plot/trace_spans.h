#pragma once

// A dense quantity's line as one vertical span a pixel column: where most
// columns hold two samples or more, the line is a band of vertical strokes,
// and filling each column's span without antialiasing paints the same band
// at a fraction of the cost of stroking it.

#include "decimation.h"
#include "value_axis.h"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <limits>
#include <vector>

namespace veltar::plot {

// The heights (y, down the plot) a column's line covers.
struct ColumnSpan
{
    int column = 0;
    double top = 0;
    double bottom = 0;

    void Include(double y);
};

struct TraceSpans
{
    // One a used column in view, from its highest sample to its lowest;
    // where the line goes on to the next column, both reach the height
    // halfway between the one's last sample and the other's first.
    std::vector<ColumnSpan> spans;
    // The line to a sample more than a column away: across columns without
    // samples but with no break, or to the rows just outside the view.
    QVector<QLineF> joins;
    // A sample alone between breaks, drawn as a dot as the line draws it.
    QPolygonF dots;
};

// Whether most of the used columns in view hold two samples or more.
bool IsDense(const Envelope &envelope, const ColumnGrid &grid);

// The spans, joins and dots of a line (the caller clips to the plot); only
// of the columns from `first` to `last` when given.
TraceSpans MakeTraceSpans(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
    const ValueAxis &axis, int first = -1, int last = std::numeric_limits<int>::max());

// The spans as rectangles to fill: a column of the grid is one device pixel,
// so each is a column wide and reaches half a column above and below its
// samples, as a stroke of one pixel does.
QVector<QRectF> SpanRects(
    const std::vector<ColumnSpan> &spans, const ColumnGrid &grid, const QRectF &plot);

} // namespace veltar::plot
