#pragma once

#include <QSize>
#include <QWidget>

class QLabel;

namespace veltar {

// A box around one label whose text changes often (a count, a figure), so
// that a new text does not lay the whole window out again: the label fills
// the box, and the box tells its layout to run again only when the label
// needs more room than the box has asked for so far. The box never asks for
// less: a shorter text keeps the room, the window keeps its layout.
//
// A label in a layout asks that layout, and every one above it up to the
// window, to run again at each new text, which measures every widget of the
// window anew (word-wrapped texts are the dearest) several times a second.
class SteadyLabelBox final : public QWidget
{
    Q_OBJECT

public:
    // Takes `label` as its child; the box takes the label's size policy.
    explicit SteadyLabelBox(QLabel *label, QWidget *parent = nullptr);

    QLabel *Label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Widens the kept hints to the label's; true when they grew.
    bool Grow() const;

    QLabel *label_;
    mutable QSize hint_;
    mutable QSize minimum_;
};

} // namespace veltar
