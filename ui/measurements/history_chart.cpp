#include "history_chart.h"

#include "row_ring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace veltar {

namespace {

// One notch of a mouse wheel (120 units) zooms in or out by this factor.
constexpr double ZoomPerNotch = 0.8;

} // namespace

HistoryChart::HistoryChart(const RowRing &rows, QWidget *parent)
    : QWidget(parent)
    , rows_(rows)
{
    setObjectName(QStringLiteral("HistoryChart"));
    setAccessibleName(QStringLiteral("График"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double HistoryChart::Oldest() const
{
    return rows_.Empty() ? 0 : rows_.Oldest().elapsed;
}

double HistoryChart::Newest() const
{
    return rows_.Empty() ? 0 : rows_.Newest().elapsed;
}

plot::ChartView HistoryChart::View() const
{
    plot::ChartView view;
    const ChartViewport::Range range = viewport_.Shown(Oldest(), Newest());
    view.from = range.from;
    view.to = range.to;
    view.showTemperature = showTemperature_;
    view.title = title_;
    return view;
}

void HistoryChart::SetTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    update();
}

void HistoryChart::SetShowTemperature(bool show)
{
    if (show == showTemperature_)
        return;
    showTemperature_ = show;
    update();
}

void HistoryChart::SetSpan(double seconds)
{
    const bool was = viewport_.Following();
    viewport_.SetSpan(seconds);
    viewport_.Follow();
    Changed(was);
}

void HistoryChart::Follow()
{
    const bool was = viewport_.Following();
    viewport_.Follow();
    Changed(was);
}

void HistoryChart::Pause()
{
    const bool was = viewport_.Following();
    if (was)
        viewport_.Pause(Oldest(), Newest());
    Changed(was);
}

void HistoryChart::Changed(bool wasFollowing)
{
    update();
    if (wasFollowing != viewport_.Following())
        Q_EMIT FollowingChanged(viewport_.Following());
}

QSize HistoryChart::sizeHint() const
{
    return {800, 420};
}

QSize HistoryChart::minimumSizeHint() const
{
    return {240, 180};
}

void HistoryChart::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    plot::PaintChart(painter, QRectF(rect()), rows_.Runs(), View());
}

// Where the time axis runs: a pointer's x there is a time.
QRectF HistoryChart::PlotArea() const
{
    return plot::ChartPlotArea(QRectF(rect()), font(), View(), this);
}

void HistoryChart::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || PlotArea().width() <= 0) {
        event->ignore();
        return;
    }
    const bool was = viewport_.Following();
    const QRectF plot = PlotArea();
    const double fraction = (event->position().x() - plot.left()) / plot.width();
    viewport_.ZoomAt(fraction, std::pow(ZoomPerNotch, notches), Oldest(), Newest());
    Changed(was);
    event->accept();
}

void HistoryChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    lastDragX_ = event->position().x();
    setCursor(Qt::ClosedHandCursor);
}

void HistoryChart::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = PlotArea();
    if (!dragging_ || plot.width() <= 0)
        return;
    const double x = event->position().x();
    if (x == lastDragX_)
        return;
    const bool was = viewport_.Following();
    viewport_.Pan((x - lastDragX_) / plot.width(), Oldest(), Newest());
    lastDragX_ = x;
    Changed(was);
}

void HistoryChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        dragging_ = false;
        unsetCursor();
    }
}

// The keyboard does what the mouse does: + and - zoom around the middle, the
// arrows pan by a tenth of the width, End (or Home) follows again.
void HistoryChart::keyPressEvent(QKeyEvent *event)
{
    const bool was = viewport_.Following();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        viewport_.ZoomAt(0.5, ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Minus:
        viewport_.ZoomAt(0.5, 1 / ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Left:
        viewport_.Pan(0.1, Oldest(), Newest());
        break;
    case Qt::Key_Right:
        viewport_.Pan(-0.1, Oldest(), Newest());
        break;
    case Qt::Key_End:
    case Qt::Key_Home:
        viewport_.Follow();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Changed(was);
    event->accept();
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Follow();
}

} // namespace veltar
