#pragma once

#include <QFont>
#include <QHash>
#include <QMargins>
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
//
// Measuring the label itself lays its text out three times over (its size
// hint, its smallest size, its width at zero), so a one-line plain text is
// first weighed by its characters' advances, which the font keeps: a text
// no wider that way than the widest one measured fits the room it has and
// is not measured. The label paints its own background, so that its new
// text repaints the label alone and nothing behind it.
//
// The label tells the box of a new text at once, through a layout that only
// listens (ChildGeometryListener): a label whose parent has no layout would
// post the box an event at each new text instead.
class SteadyLabelBox final : public QWidget
{
    Q_OBJECT

public:
    // Takes `label` as its child; the box takes the label's size policy.
    explicit SteadyLabelBox(QLabel *label, QWidget *parent = nullptr);

    QLabel *Label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Forgets the room asked for so far: the next text asks for its own
    // (a label that shows something else from now on).
    void Forget();

    // How often the label was measured (its size hints asked): for tests.
    int Measured() const { return measured_; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Asks for more room when the label, shown, needs it.
    void Weigh();
    // Widens the kept hints to the label's; true when they grew.
    bool Grow() const;
    // True when the label's text may need more room than the widest text
    // measured so far had, so that only measuring it can tell.
    bool MayNeedMoreRoom() const;
    // The text's width as the sum of its characters' advances, at least its
    // laid-out width; negative when the text needs laying out to tell (a
    // second line, a script whose shaping changes the widths).
    qreal AdvancesWidth(const QString &text) const;

    QLabel *label_;
    mutable QSize hint_;
    mutable QSize minimum_;
    mutable int measured_ = 0;
    // What the widest text measured was measured under, and its width.
    mutable QFont font_;
    mutable QMargins margins_;
    mutable int margin_ = 0;
    mutable int indent_ = 0;
    mutable qreal widest_ = -1;
    // Each character's advance in font_, as the label's font gives it.
    mutable QHash<char16_t, qreal> advances_;
};

} // namespace veltar
