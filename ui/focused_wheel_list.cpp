#include "focused_wheel_list.h"

#include <QWheelEvent>

FocusedWheelList::FocusedWheelList(QWidget *parent)
    : QComboBox(parent)
{
    // Not Qt::WheelFocus, which would hand the focus over on the first turn.
    setFocusPolicy(Qt::StrongFocus);
}

void FocusedWheelList::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
    // Taken whole while focused, even at the first or last item, so that
    // nothing beneath scrolls instead.
    event->accept();
}
