#include "log_log_plot.h"

#include "trace_layer.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include <utility>

namespace veltar {

LogLogPlot::LogLogPlot(plot::LogLogView view, QWidget *parent)
    : QWidget(parent)
    , view_(std::move(view))
{
    setAccessibleName(view_.title);
    UpdateOpaque();
}

// The still picture covers the widget to the pixel at a whole device pixel
// ratio, with the chart's own background: then nothing behind the plot is
// painted again when its points move. At a fractional ratio its last column
// may fall short, and the parent paints behind it as before.
bool LogLogPlot::UpdateOpaque()
{
    const qreal ratio = devicePixelRatioF();
    const bool whole = ratio == std::round(ratio);
    if (testAttribute(Qt::WA_OpaquePaintEvent) == whole)
        return false;
    setAttribute(Qt::WA_OpaquePaintEvent, whole);
    return true;
}

// New points that fall on the same pixels as the ones shown are kept for a
// saved image and the next repaint, without painting again now: while a run
// grows, its figures move by much less than a pixel from one row to the next.
void LogLogPlot::SetSeries(std::vector<plot::LogLogSeries> series)
{
    series_ = std::move(series);
    UpdateIfMoved();
}

void LogLogPlot::SetView(plot::LogLogView view)
{
    if (view.title == view_.title && view.xTitle == view_.xTitle && view.yTitle == view_.yTitle)
        return;
    view_ = std::move(view);
    setAccessibleName(view_.title);
    shown_.reset();
    UpdateIfMoved();
}

// Only around the points that moved: while a run grows, its figures at the
// longest times move and the rest stay on their pixels. The rectangle around
// all of that, as one: a region of many small parts makes every drawing
// clipped to it, and laying the picture down part by part, dearer than the
// few more pixels.
void LogLogPlot::UpdateIfMoved()
{
    plot::LogLogKey key = plot::KeyOfLogLogChart(font(), this, QRectF(rect()), series_, view_);
    if (!shown_) {
        update();
    } else {
        const QRegion changed = plot::ChangedPixels(*shown_, key);
        if (!changed.isEmpty())
            update(changed.boundingRect());
    }
    shown_ = std::move(key);
}

QSize LogLogPlot::sizeHint() const
{
    return {60, 180};
}

QSize LogLogPlot::minimumSizeHint() const
{
    return {40, 60};
}

// The titles, grid and labels are painted once for as long as the size, the
// view and the decades stay the same; only the lines and marks every time,
// and of all only what the repaint reaches.
void LogLogPlot::paintEvent(QPaintEvent *event)
{
    // Moved to a screen of another ratio: painted once more, the parent too.
    if (UpdateOpaque())
        update();
    QPainter painter(this);
    shown_ = plot::KeyOfLogLogChart(font(), this, QRectF(rect()), series_, view_);
    const StillKey key {size(), devicePixelRatioF(), font(), view_.title, view_.xTitle,
        view_.yTitle, shown_->x, shown_->y, !shown_->points.empty()};
    if (still_.isNull() || !(key == stillKey_)) {
        still_ = QImage(size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
        still_.setDevicePixelRatio(key.ratio);
        QPainter stillPainter(&still_);
        stillPainter.setFont(font());
        plot::PaintLogLogStill(stillPainter, QRectF(rect()), series_, view_);
        stillKey_ = key;
    }
    const QRegion &exposed = event->region();
    plot::DrawImageExposed(painter, QRectF(rect()), still_, still_.rect(), &exposed, key.ratio);
    plot::PaintLogLogMoving(painter, QRectF(rect()), series_, view_, &exposed);
}

} // namespace veltar
