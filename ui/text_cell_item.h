#pragma once

#include <QLayoutItem>
#include <QRect>
#include <QSize>

class QWidget;

namespace veltar {

// The place of one text cell that its widget paints itself, in that
// widget's layout: it asks for the room it is given (SetRoom), takes what
// the layout gives it as a label of that size would, and has the widget
// repaint where it was and where it is when the layout moves it.
class TextCellItem final : public QLayoutItem
{
public:
    explicit TextCellItem(QWidget &owner);

    // The size the cell asks for, as a label's size hint and smallest size.
    void SetRoom(QSize room) { room_ = room; }
    QSize Room() const { return room_; }

    QSize sizeHint() const override { return room_; }
    QSize minimumSize() const override { return room_; }
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return geometry_; }

private:
    QWidget &owner_;
    QSize room_;
    QRect geometry_;
};

} // namespace veltar
