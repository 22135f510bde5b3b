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
    if (!(row >= 0))
        return 0;
    return row < rows ? static_cast<int>(row) : rows - 1;
}

} // namespace

SpanPicture PaintSpanPicture(const std::vector<ColumnSpan> &spans, const ColumnGrid &grid,
    const QRectF &plot, double ratio, const QColor &color)
{
    const int rows = std::max(1, static_cast<int>(std::ceil(plot.height() * ratio)));
    std::vector<int> first(static_cast<std::size_t>(grid.columns), INT_MAX);
    std::vector<int> last(static_cast<std::size_t>(grid.columns), -1);
    int top = INT_MAX;
    int bottom = -1;
    for (const ColumnSpan &span : spans) {
        if (span.column < 0 || span.column >= grid.columns)
            continue;
        const auto column = static_cast<std::size_t>(span.column);
        first[column] = RowOf(span.top, plot, ratio, rows);
        last[column] = RowOf(span.bottom, plot, ratio, rows);
        top = std::min(top, first[column]);
        bottom = std::max(bottom, last[column]);
    }
    SpanPicture picture;
    if (bottom < top)
        return picture;
    // Only the rows the spans reach: a flat line is a short picture.
    picture.image = QImage(grid.columns, bottom - top + 1, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.topLeft = QPointF(plot.left(), plot.top() + top / ratio);
    const QRgb ink = qPremultiply(color.rgba());
    for (int row = top; row <= bottom; ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(picture.image.scanLine(row - top));
        for (int column = 0; column < grid.columns; ++column) {
            const auto c = static_cast<std::size_t>(column);
            pixels[column] = first[c] <= row && row <= last[c] ? ink : 0;
        }
    }
    return picture;
}

} // namespace veltar::plot
