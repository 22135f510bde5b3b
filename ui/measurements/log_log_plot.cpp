#include "log_log_plot.h"

#include <QPainter>

#include <utility>

namespace veltar {

LogLogPlot::LogLogPlot(plot::LogLogView view, QWidget *parent)
    : QWidget(parent)
    , view_(std::move(view))
{
    setAccessibleName(view_.title);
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

void LogLogPlot::UpdateIfMoved()
{
    plot::LogLogKey key = plot::KeyOfLogLogChart(font(), this, QRectF(rect()), series_, view_);
    if (shown_ && key == *shown_)
        return;
    shown_ = std::move(key);
    update();
}

QSize LogLogPlot::sizeHint() const
{
    return {60, 180};
}

QSize LogLogPlot::minimumSizeHint() const
{
    return {40, 60};
}

void LogLogPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    shown_ = plot::KeyOfLogLogChart(font(), this, QRectF(rect()), series_, view_);
    plot::PaintLogLogChart(painter, QRectF(rect()), series_, view_);
}

} // namespace veltar
