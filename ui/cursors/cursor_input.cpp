/*
 * Turns mouse and key events on the chart into changes of the shared CursorPair. A press records
 * where and when it happened; moves past the drag distance set both cursors live and emit Moved;
 * the release commits either the drag or a click, then emits Settled. A double-click restores the
 * pair saved before its first click. Keys act only while a cursor stands.
 */
#include "cursor_input.h"

#include "cursor_axis.h"
#include "cursor_rows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace veltar {

CursorInput::CursorInput(
    QWidget &chart, const CursorAxis &axis, const CursorRows &rows, CursorPair &pair)
    : QObject(&chart)
    , axis_(axis)
    , rows_(rows)
    , pair_(pair)
{
    setObjectName(QStringLiteral("CursorInput"));
    // The filter is parented to the chart, so it is deleted along with it.
    chart.installEventFilter(this);
}

bool CursorInput::eventFilter(QObject *watched, QEvent *event)
{
    // Only the chart's own events are handled; returning true keeps an event from reaching the
    // chart.
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return MousePressed(static_cast<const QMouseEvent &>(*event));
    case QEvent::MouseMove:
        return MouseMoved(static_cast<const QMouseEvent &>(*event));
    case QEvent::MouseButtonRelease:
        return MouseReleased(static_cast<const QMouseEvent &>(*event));
    case QEvent::MouseButtonDblClick:
        // The double-click is still returned as unhandled, so the chart receives it and runs its
        // own command.
        if (static_cast<const QMouseEvent &>(*event).button() == Qt::LeftButton)
            DoubleClicked();
        return false;
    case QEvent::KeyPress:
        return KeyPressed(static_cast<const QKeyEvent &>(*event));
    default:
        return false;
    }
}

bool CursorInput::MousePressed(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    pressed_ = true;
    dragging_ = false;
    pressX_ = event.position().x();
    pressTime_ = axis_.TimeAt(pressX_);
    // The press is consumed, so the chart never sees a left press.
    return true;
}

bool CursorInput::MouseMoved(const QMouseEvent &event)
{
    if (!pressed_)
        return false;
    const double x = event.position().x();
    // Within the system drag distance the press stays a click: the move is swallowed and the
    // cursors do not change.
    if (!dragging_ && std::abs(x - pressX_) < QApplication::startDragDistance())
        return true;
    dragging_ = true;
    // Moved is emitted only when the pair really changed, for example not while the pointer stays
    // over one row.
    const CursorPair before = pair_;
    pair_.Set(rows_, pressTime_, axis_.TimeAt(x));
    if (!(pair_ == before))
        Q_EMIT Moved();
    return true;
}

bool CursorInput::MouseReleased(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || !pressed_)
        return false;
    pressed_ = false;
    // Any older saved pair is dropped, so only this click can be undone.
    beforeClick_.reset();
    if (dragging_) {
        pair_.Set(rows_, pressTime_, axis_.TimeAt(event.position().x()));
    } else {
        beforeClick_ = pair_;
        pair_.Click(rows_, pressTime_);
    }
    dragging_ = false;
    Q_EMIT Settled();
    return true;
}

void CursorInput::DoubleClicked()
{
    // The first click of the two placed a cursor; a double-click means the
    // chart's own command, so that cursor goes again. (A double-click always
    // follows its first click; a drag or a key since then forgets it.)
    pressed_ = false;
    if (!beforeClick_ || *beforeClick_ == pair_)
        return;
    pair_ = *beforeClick_;
    beforeClick_.reset();
    Q_EMIT Settled();
}

bool CursorInput::KeyPressed(const QKeyEvent &event)
{
    // Ctrl and Alt combinations, and every key while no cursor stands, pass on to the chart.
    if (pair_.Empty() || event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        pair_.Clear();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Settled follows even when Move reports that nothing moved.
        pair_.Move(rows_, event.key() == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // With only one cursor, Tab is not consumed and stays with the chart and window.
        if (!pair_.Swap())
            return false;
        break;
    default:
        return false;
    }
    beforeClick_.reset();
    Q_EMIT Settled();
    return true;
}

} // namespace veltar
