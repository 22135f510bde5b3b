#include "trace_layer.h"

#include "span_image.h"
#include "trace_path.h"
#include "trace_spans.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Used columns on either side of a changed one whose lines are painted with
// it: enough that the ends of the part painted (where a polyline starts, a
// run is cut short) lie outside the pixels painted again.
constexpr int ContextColumns = 3;

int PreviousUsed(const Envelope &envelope, int column)
{
    for (int c = column - 1; c >= -1; --c) {
        if (envelope.At(c).used)
            return c;
    }
    return -1;
}

int NextUsed(const Envelope &envelope, const ColumnGrid &grid, int column)
{
    for (int c = column + 1; c <= grid.columns; ++c) {
        if (envelope.At(c).used)
            return c;
    }
    return grid.columns;
}

} // namespace

bool TraceLayer::Suits(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    if (device == nullptr || engine == nullptr || engine->type() != QPaintEngine::Raster)
        return false;
    const double ratio = device->devicePixelRatioF();
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxScale && transform.m11() == ratio
        && transform.m22() == ratio;
}

QRectF TraceLayer::LayerPlot() const
{
    return QRectF(0, 0, image_.width(), plot_.height() * ratio_);
}

void TraceLayer::Paint(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
    const ValueAxis &axis, const QColor &color, double ratio)
{
    const int rows = std::max(1, static_cast<int>(std::ceil(plot.height() * ratio)));
    if (image_.width() != grid.columns || image_.height() != rows)
        image_ = QImage(grid.columns, rows, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    origin_ = 0;
    plot_ = plot;
    axis_ = axis;
    color_ = color;
    ratio_ = ratio;
    dense_ = IsDense(envelope, grid);
    QPainter painter(&image_);
    PaintCells(painter, envelope, grid, -1, grid.columns);
}

bool TraceLayer::Holds(const ColumnGrid &grid, const QRectF &plot, const ValueAxis &axis,
    const QColor &color, double ratio, bool dense) const
{
    return !image_.isNull() && image_.width() == grid.columns && plot == plot_ && axis == axis_
        && color == color_ && ratio == ratio_ && dense == dense_;
}

// The picture is a ring of columns: moving it on moves where its first
// column is kept and clears the columns freed, instead of moving them all.
void TraceLayer::Scroll(int columns)
{
    const int width = image_.width();
    if (columns <= 0 || image_.isNull())
        return;
    const int cleared = std::min(columns, width);
    origin_ = (origin_ + columns) % width;
    // The freed columns are the last ones now, kept just before the origin.
    const int start = (origin_ - cleared + width) % width;
    const int first = std::min(cleared, width - start);
    for (int row = 0; row < image_.height(); ++row) {
        auto *pixels = reinterpret_cast<QRgb *>(image_.scanLine(row));
        std::fill(pixels + start, pixels + start + first, QRgb {0});
        std::fill(pixels, pixels + (cleared - first), QRgb {0});
    }
}

// Copies `pixels` of a picture laid out from its first column on into the
// ring, where the ring keeps those columns; gives the part of `pixels` that
// differs from what the ring held there, none where it was the same.
QRect TraceLayer::CopyIntoRing(const QImage &from, const QRect &pixels)
{
    const int width = image_.width();
    const int start = (pixels.left() + origin_) % width;
    const int first = std::min(pixels.width(), width - start);
    QRect changed;
    for (int row = pixels.top(); row <= pixels.bottom(); ++row) {
        const auto *source
            = reinterpret_cast<const QRgb *>(from.constScanLine(row)) + pixels.left();
        auto *target = reinterpret_cast<QRgb *>(image_.scanLine(row));
        if (std::equal(source, source + first, target + start)
            && std::equal(source + first, source + pixels.width(), target))
            continue;
        const auto differs
            = [&](int i) { return source[i] != target[i < first ? start + i : i - first]; };
        int left = 0;
        while (!differs(left))
            ++left;
        int right = pixels.width() - 1;
        while (!differs(right))
            --right;
        changed |= QRect(pixels.left() + left, row, right - left + 1, 1);
        std::copy(source, source + first, target + start);
        std::copy(source + first, source + pixels.width(), target);
    }
    return changed;
}

// The same line painted again (a new row that moved no extreme, an old one
// dropped from the middle of a column) gives no pixels to show again.
std::vector<QRect> TraceLayer::Repaint(const Envelope &envelope, const ColumnGrid &grid,
    const std::vector<std::pair<int, int>> &ranges)
{
    std::vector<QRect> repainted;
    if (image_.isNull())
        return repainted;
    // Painted on a picture laid out from the first column, as a fresh one
    // is (a line is cut where the picture ends, which sets how its edge
    // pixels come out), then copied into the ring; one painter for all.
    thread_local QImage scratch;
    if (scratch.size() != image_.size())
        scratch = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QRect> painted;
    {
        QPainter painter(&scratch);
        for (const auto &[first, last] : ranges) {
            const QRect pixels = RepaintRange(painter, envelope, grid, first, last);
            if (!pixels.isEmpty())
                painted.push_back(pixels);
        }
    }
    for (const QRect &pixels : painted) {
        const QRect changed = CopyIntoRing(scratch, pixels);
        if (!changed.isEmpty())
            repainted.push_back(changed);
    }
    return repainted;
}

QRect TraceLayer::RepaintRange(
    QPainter &painter, const Envelope &envelope, const ColumnGrid &grid, int first, int last) const
{
    if (first > last)
        return {};
    // A changed column moves the lines to its used neighbours, however far.
    const int from = PreviousUsed(envelope, first);
    const int to = NextUsed(envelope, grid, last);
    const QRect pixels = QRect(QPoint(std::max(0, from - 1), 0),
        QPoint(std::min(image_.width() - 1, to + 1), image_.height() - 1));
    if (pixels.isEmpty())
        return {};
    int context = from;
    for (int i = 0; i < ContextColumns; ++i)
        context = PreviousUsed(envelope, context);
    int contextEnd = to;
    for (int i = 0; i < ContextColumns; ++i)
        contextEnd = NextUsed(envelope, grid, contextEnd);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(pixels, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(pixels);
    PaintCells(painter, envelope, grid, context, contextEnd);
    painter.restore();
    return pixels;
}

QRect TraceLayer::OnDevice(const QRect &pixels) const
{
    const QPoint corner(static_cast<int>(std::lround(LayerEdge(plot_.left(), ratio_) * ratio_)),
        static_cast<int>(std::lround(LayerEdge(plot_.top(), ratio_) * ratio_)));
    return pixels.translated(corner);
}

void TraceLayer::PaintCells(
    QPainter &painter, const Envelope &envelope, const ColumnGrid &grid, int first, int last) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 0)); // cosmetic: one device pixel
    painter.setBrush(color_);
    const QRectF plot = LayerPlot();
    if (dense_) {
        const TraceSpans spans = MakeTraceSpans(envelope, grid, plot, axis_, first, last);
        painter.drawLines(spans.joins);
        const SpanPicture picture = PaintSpanPicture(spans.spans, grid, plot, 1.0, color_);
        if (!picture.image.isNull())
            painter.drawImage(picture.topLeft, picture.image);
        PaintTraceDots(painter, spans.dots);
    } else {
        const TracePath path = MakeTracePath(envelope, grid, plot, axis_, first, last);
        for (const QPolygonF &line : path.lines)
            painter.drawPolyline(line);
        PaintTraceDots(painter, path.dots);
    }
}

void TraceLayer::Draw(QPainter &painter, const QRegion *exposed) const
{
    if (image_.isNull())
        return;
    // The columns from the ring's origin to its end, then those before it.
    const QPointF corner(LayerEdge(plot_.left(), ratio_), LayerEdge(plot_.top(), ratio_));
    const int width = image_.width();
    const QRect pieces[] = {
        QRect(origin_, 0, width - origin_, image_.height()), QRect(0, 0, origin_, image_.height())};
    double left = corner.x();
    for (const QRect &piece : pieces) {
        if (piece.isEmpty())
            continue;
        const QSizeF size(piece.width() / ratio_, piece.height() / ratio_);
        DrawImageExposed(
            painter, QRectF(QPointF(left, corner.y()), size), image_, piece, exposed, ratio_);
        left += size.width();
    }
}

void DrawImageExposed(QPainter &painter, const QRectF &target, const QImage &image,
    const QRect &source, const QRegion *exposed, double ratio)
{
    // Parts on whole device pixels only: elsewhere the image goes down whole.
    const QPointF corner = target.topLeft() * ratio;
    const bool whole = exposed == nullptr || ratio != std::floor(ratio)
        || corner != QPointF(std::round(corner.x()), std::round(corner.y()));
    if (whole) {
        painter.drawImage(target, image, QRectF(source));
        return;
    }
    const QPointF offset = QPointF(source.topLeft()) - corner;
    for (const QRect &area : *exposed) {
        // The part in the image's pixels, then back on the painter.
        const QRectF part
            = QRectF(QRectF(area).topLeft() * ratio + offset, QRectF(area).size() * ratio)
                  .intersected(QRectF(source));
        if (part.isEmpty())
            continue;
        painter.drawImage(
            QRectF((part.topLeft() - offset) / ratio, part.size() / ratio), image, part);
    }
}

double LayerEdge(double plotEdge, double ratio)
{
    return std::floor(plotEdge * ratio + 0.5) / ratio;
}

void PaintTraceDots(QPainter &painter, const QPolygonF &dots)
{
    if (dots.isEmpty())
        return;
    QPen pen = painter.pen();
    pen.setWidthF(3);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPoints(dots);
}

} // namespace veltar::plot
