#pragma once

#include "cursor_pair.h"

#include <QObject>

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace veltar {

class CursorAxis;
class CursorRows;

// The mouse and the keys of a chart for its cursors, as an event filter on
// the chart widget, so the chart keeps its own handling of everything else.
// The left button: a click places the next cursor, a drag places both (from
// where it started to where it ends). A double-click is the chart's (it
// follows or shows everything again); the click before it places nothing.
// With the focus on the chart: Esc clears the cursors, the left and right
// arrows move the active one by one row, Tab (or Shift+Tab) makes the other
// active. Without cursors those keys are the chart's and the window's as
// before.
class CursorInput final : public QObject
{
    Q_OBJECT

public:
    CursorInput(QWidget &chart, const CursorAxis &axis, const CursorRows &rows, CursorPair &pair);

Q_SIGNALS:
    // The cursors moved during a drag; Settled follows at its end.
    void Moved();
    // The cursors were placed, moved, swapped or cleared.
    void Settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool MousePressed(const QMouseEvent &event);
    bool MouseMoved(const QMouseEvent &event);
    bool MouseReleased(const QMouseEvent &event);
    void DoubleClicked();
    bool KeyPressed(const QKeyEvent &event);

    const CursorAxis &axis_;
    const CursorRows &rows_;
    CursorPair &pair_;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
    double pressTime_ = 0;
    // Before the last click, undone when it turns out a double-click's first.
    std::optional<CursorPair> beforeClick_;
};

} // namespace veltar
