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

void LogLogPlot::SetSeries(std::vector<plot::LogLogSeries> series)
{
    series_ = std::move(series);
    update();
}

void LogLogPlot::SetView(plot::LogLogView view)
{
    view_ = std::move(view);
    setAccessibleName(view_.title);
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
    plot::PaintLogLogChart(painter, QRectF(rect()), series_, view_);
}

} // namespace veltar
