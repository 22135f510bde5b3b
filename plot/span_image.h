#pragma once

// A dense line's spans as a picture at the device's resolution: written
// pixel by pixel, row after row, then laid over the plot in one draw. On a
// raster device this costs a fraction of filling a rectangle a column, which
// blends each pixel of a one-pixel-wide rectangle on its own.

#include "decimation.h"
#include "trace_spans.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <vector>

namespace veltar::plot {

struct SpanPicture
{
    QImage image; // from the first column spanned to the last, transparent outside the spans
    QPointF topLeft; // where it goes on the painter, in its coordinates
};

// The spans of a line over `plot` for a device of `ratio` device pixels a
// unit (the grid's columns are its pixel columns). Each span covers the
// pixels that hold its top and its bottom and all between. Null image
// without spans.
SpanPicture PaintSpanPicture(const std::vector<ColumnSpan> &spans, const ColumnGrid &grid,
    const QRectF &plot, double ratio, const QColor &color);

} // namespace veltar::plot
