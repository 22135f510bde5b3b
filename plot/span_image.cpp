/*
 * Rasterises a dense line's column spans into a small image cropped to the rows and columns they
 * reach. A first pass turns each span's top and bottom into pixel rows and tracks the bounding
 * box. A second pass writes each pixel directly: ink where its row lies between its column's first
 * and last row, transparent elsewhere.
 */
#include "span_image.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace veltar::plot {

namespace {

// The pixel row of a height, within [0, rows).
int RowOf(double y, const QRectF &plot, double ratio, int rows)
{
    const double row = std::floor((y - plot.top()) * ratio);
    // This also catches NaN, which fails every comparison. Heights above the plot clamp to row 0,
    // and those below it to the last row.
    if (!(row >= 0))
        return 0;
    return row < rows ? static_cast<int>(row) : rows - 1;
}

} // namespace

SpanPicture PaintSpanPicture(const std::vector<ColumnSpan> &spans, const ColumnGrid &grid,
    const QRectF &plot, double ratio, const QColor &color)
{
    // There is at least one row; for example, a 10.3-unit plot at ratio 2 gives ceil(20.6) = 21
    // rows.
    const int rows = std::max(1, static_cast<int>(std::ceil(plot.height() * ratio)));
    std::vector<int> first(static_cast<std::size_t>(grid.columns), INT_MAX);
    std::vector<int> last(static_cast<std::size_t>(grid.columns), -1);
    int top = INT_MAX;
    int bottom = -1;
    int left = INT_MAX;
    int right = -1;
    for (const ColumnSpan &span : spans) {
        if (span.column < 0 || span.column >= grid.columns)
            continue;
        const auto column = static_cast<std::size_t>(span.column);
        // A later span for the same column replaces an earlier one.
        first[column] = RowOf(span.top, plot, ratio, rows);
        last[column] = RowOf(span.bottom, plot, ratio, rows);
        top = std::min(top, first[column]);
        bottom = std::max(bottom, last[column]);
        left = std::min(left, span.column);
        right = std::max(right, span.column);
    }
    SpanPicture picture;
    if (bottom < top)
        return picture;
    // Only the rows and columns the spans reach: a flat line is a short
    // picture, a few columns painted again a narrow one.
    picture.image = QImage(right - left + 1, bottom - top + 1, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.topLeft = QPointF(plot.left() + left / ratio, plot.top() + top / ratio);
    const QRgb ink = qPremultiply(color.rgba());
    for (int row = top; row <= bottom; ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(picture.image.scanLine(row - top));
        for (int column = left; column <= right; ++column) {
            const auto c = static_cast<std::size_t>(column);
            pixels[column - left] = first[c] <= row && row <= last[c] ? ink : 0;
        }
    }
    return picture;
}

} // namespace veltar::plot
