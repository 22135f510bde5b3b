#include "cursor_overlay.h"

#include "cursor_axis.h"
#include "cursor_pair.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace veltar {

namespace {

// Half the width of a cursor's strip: its line and its letter.
constexpr int StripHalfWidth = 8;
constexpr int LetterHeight = 14;

} // namespace

CursorOverlay::CursorOverlay(QWidget &chart, const CursorAxis &axis, const CursorPair &pair)
    : QWidget(&chart)
    , axis_(axis)
    , pair_(pair)
{
    setObjectName(QStringLiteral("CursorOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(chart.rect());
    chart.installEventFilter(this);
    setVisible(!pair_.Empty());
}

bool CursorOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

std::optional<double> CursorOverlay::XOf(const std::optional<double> &seconds) const
{
    if (!seconds)
        return std::nullopt;
    const double x = axis_.XAt(*seconds);
    const QRectF plot = axis_.PlotArea();
    if (!std::isfinite(x) || x < plot.left() - 0.5 || x > plot.right() + 0.5)
        return std::nullopt;
    return x;
}

QRect CursorOverlay::Covered() const
{
    const QRectF plot = axis_.PlotArea();
    const std::optional<double> a = XOf(pair_.A());
    const std::optional<double> b = XOf(pair_.B());
    // The shade reaches the plot's edge where a cursor lies out of view.
    double left = plot.right();
    double right = plot.left();
    for (const std::optional<double> &seconds : {pair_.A(), pair_.B()}) {
        if (!seconds)
            continue;
        const double x = std::clamp(axis_.XAt(*seconds), plot.left(), plot.right());
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (!a && !b && !pair_.Complete())
        return {};
    if (right < left)
        return {};
    return QRectF(left - StripHalfWidth, plot.top() - LetterHeight,
        right - left + 2 * StripHalfWidth, plot.height() + LetterHeight)
        .toAlignedRect();
}

// Without a cursor the overlay is hidden: it would paint nothing, and a
// shown one is painted again at each repaint of the chart under it. Hiding
// it repaints the chart where it drew; showing it paints it whole.
void CursorOverlay::CursorsChanged()
{
    if (pair_.Empty()) {
        hide();
        painted_ = QRect();
        return;
    }
    if (isHidden()) {
        show();
        return;
    }
    update(painted_.united(Covered()));
}

void CursorOverlay::paintEvent(QPaintEvent * /*event*/)
{
    // Where the lines are drawn now, also after the chart moved under them.
    painted_ = Covered();
    const QRectF plot = axis_.PlotArea();
    if (plot.isEmpty())
        return;
    QPainter painter(this);
    if (const auto span = pair_.Span()) {
        const double left = std::clamp(axis_.XAt(span->first), plot.left(), plot.right());
        const double right = std::clamp(axis_.XAt(span->second), plot.left(), plot.right());
        painter.fillRect(
            QRectF(left, plot.top(), right - left, plot.height()), QColor(40, 110, 220, 28));
    }
    const struct
    {
        const std::optional<double> &seconds;
        QString letter;
        bool active;
    } cursors[] = {
        {pair_.A(), QStringLiteral("A"), pair_.Active() == CursorPair::Which::A},
        {pair_.B(), QStringLiteral("B"), pair_.Active() == CursorPair::Which::B},
    };
    for (const auto &cursor : cursors) {
        const std::optional<double> x = XOf(cursor.seconds);
        if (!x)
            continue;
        QPen pen(QColor(200, 40, 40), cursor.active ? 1.5 : 1.0);
        pen.setStyle(cursor.active ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(*x, plot.top()), QPointF(*x, plot.bottom()));
        painter.drawText(QRectF(*x - StripHalfWidth, plot.top() - LetterHeight, 2 * StripHalfWidth,
                             LetterHeight),
            Qt::AlignCenter, cursor.letter);
    }
}

} // namespace veltar
