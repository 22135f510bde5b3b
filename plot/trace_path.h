#pragma once

// A quantity's line as polylines and lone dots, from its column envelopes.

#include "decimation.h"
#include "value_axis.h"

#include <QPolygonF>
#include <QRectF>

#include <limits>
#include <vector>

namespace veltar::plot {

struct TracePath
{
    // One polyline for each unbroken run of two or more points.
    std::vector<QPolygonF> lines;
    // A run of one point (a sample with breaks on both sides), drawn as a dot.
    QPolygonF dots;
};

// Each used column becomes a vertical stroke from its first sample through
// its extremes to its last, at the column's middle; a column joined to the
// one before continues that polyline, any other starts a new one. The columns
// just outside the view sit at their sample's own time, so the line runs on
// to the edge of the plot (the caller clips). Only the columns from `first`
// to `last` when given: the part of the line between them.
TracePath MakeTracePath(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
    const ValueAxis &axis, int first = -1, int last = std::numeric_limits<int>::max());

} // namespace veltar::plot
