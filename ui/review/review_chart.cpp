#include "review_chart.h"

#include "recording_envelopes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace veltar {

namespace {

constexpr double ZoomPerNotch = 0.8;

} // namespace

ReviewChart::ReviewChart(const record::LoadedRecording &recording, QWidget *parent)
    : QWidget(parent)
    , recording_(recording)
{
    setObjectName(QStringLiteral("ReviewChart"));
    setAccessibleName(QStringLiteral("График"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport_.SetSpan(0); // the whole recording
}

double ReviewChart::Oldest() const
{
    return recording_.Size() == 0 ? 0 : recording_.AxisSeconds(0);
}

double ReviewChart::Newest() const
{
    return recording_.Size() == 0 ? 0 : recording_.AxisSeconds(recording_.Size() - 1);
}

plot::ChartView ReviewChart::View() const
{
    plot::ChartView view;
    const ChartViewport::Range range = viewport_.Shown(Oldest(), Newest());
    view.from = range.from;
    view.to = range.to;
    view.showTemperature = showTemperature_;
    view.title = title_;
    return view;
}

void ReviewChart::SetTitle(const QString &title)
{
    title_ = title;
    update();
}

void ReviewChart::SetShowTemperature(bool show)
{
    showTemperature_ = show;
    update();
}

QSize ReviewChart::sizeHint() const
{
    return {900, 520};
}

QSize ReviewChart::minimumSizeHint() const
{
    return {320, 240};
}

QRectF ReviewChart::PlotArea() const
{
    return plot::ChartPlotArea(QRectF(rect()), font(), View(), this);
}

void ReviewChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    plot::PaintChart(painter, QRectF(rect()), plot::RecordingChartData(recording_), View());
}

void ReviewChart::wheelEvent(QWheelEvent *event)
{
    const QRectF plot = PlotArea();
    if (plot.isEmpty() || event->angleDelta().y() == 0)
        return;
    const double fraction = (event->position().x() - plot.left()) / plot.width();
    const double factor = std::pow(ZoomPerNotch, event->angleDelta().y() / 120.0);
    viewport_.ZoomAt(std::clamp(fraction, 0.0, 1.0), factor, Oldest(), Newest());
    update();
    event->accept();
}

void ReviewChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    lastDragX_ = event->position().x();
}

void ReviewChart::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = PlotArea();
    if (!dragging_ || plot.isEmpty())
        return QWidget::mouseMoveEvent(event);
    const double x = event->position().x();
    viewport_.Pan((x - lastDragX_) / plot.width(), Oldest(), Newest());
    lastDragX_ = x;
    update();
}

void ReviewChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ReviewChart::mouseDoubleClickEvent(QMouseEvent *)
{
    viewport_.Follow();
    update();
}

void ReviewChart::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        viewport_.ZoomAt(0.5, ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Minus:
        viewport_.ZoomAt(0.5, 1 / ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Home:
        viewport_.Follow();
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    update();
}

} // namespace veltar
