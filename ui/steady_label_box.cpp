#include "steady_label_box.h"

#include "child_geometry_listener.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>

namespace veltar {

namespace {

// Characters whose shaped width is their advance: the alphabets, digits,
// punctuation and symbols that figures and counts are written in. Other
// scripts (right to left, combining marks, joined letters) are measured.
bool KeepsItsAdvance(char16_t c)
{
    return c >= 0x20
        && (c < 0x0300 || (c >= 0x0370 && c < 0x0483) || (c >= 0x048A && c < 0x0530)
            || (c >= 0x2010 && c < 0x2300));
}

// Sums of the same advances in another order.
constexpr qreal Rounding = 1e-3;

} // namespace

SteadyLabelBox::SteadyLabelBox(QLabel *label, QWidget *parent)
    : QWidget(parent)
    , label_(label)
{
    label_->setParent(this);
    // The label's background is the window's: painting it in the label
    // spares repainting the widgets behind it at each new text.
    label_->setAutoFillBackground(true);
    setSizePolicy(label_->sizePolicy());
    Grow();
    new ChildGeometryListener(this, [this] { Weigh(); });
}

// A hidden box weighs its label's text when it is shown.
void SteadyLabelBox::Weigh()
{
    if (isVisible() && MayNeedMoreRoom() && Grow())
        updateGeometry();
}

bool SteadyLabelBox::Grow() const
{
    ++measured_;
    const QSize hint = hint_.expandedTo(label_->sizeHint());
    const QSize minimum = minimum_.expandedTo(label_->minimumSizeHint());
    const bool grew = hint != hint_ || minimum != minimum_;
    hint_ = hint;
    minimum_ = minimum;
    if (label_->font() != font_ || label_->contentsMargins() != margins_
        || label_->margin() != margin_ || label_->indent() != indent_) {
        font_ = label_->font();
        margins_ = label_->contentsMargins();
        margin_ = label_->margin();
        indent_ = label_->indent();
        advances_.clear();
        widest_ = -1;
    }
    // The exact width of what was just measured, when it can tell later
    // texts apart; a text that must be laid out leaves the room unknown.
    if (label_->textFormat() == Qt::PlainText && !label_->wordWrap() && label_->pixmap().isNull()) {
        const QString text = label_->text();
        if (AdvancesWidth(text) >= 0)
            widest_ = std::max(widest_, QFontMetricsF(font_, label_).horizontalAdvance(text));
    }
    return grew;
}

void SteadyLabelBox::Forget()
{
    hint_ = QSize();
    minimum_ = QSize();
    widest_ = -1;
    Grow();
    updateGeometry();
}

qreal SteadyLabelBox::AdvancesWidth(const QString &text) const
{
    qreal width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (!KeepsItsAdvance(code))
            return -1;
        auto known = advances_.constFind(code);
        if (known == advances_.constEnd())
            known = advances_.insert(code, QFontMetricsF(font_, label_).horizontalAdvance(c));
        width += *known;
    }
    return width;
}

bool SteadyLabelBox::MayNeedMoreRoom() const
{
    if (widest_ < 0 || label_->textFormat() != Qt::PlainText || label_->wordWrap()
        || !label_->pixmap().isNull() || label_->font() != font_
        || label_->contentsMargins() != margins_ || label_->margin() != margin_
        || label_->indent() != indent_)
        return true;
    const qreal width = AdvancesWidth(label_->text());
    return width < 0 || width > widest_ + Rounding;
}

QSize SteadyLabelBox::sizeHint() const
{
    Grow();
    return hint_;
}

QSize SteadyLabelBox::minimumSizeHint() const
{
    Grow();
    return minimum_;
}

// The window's layout runs only when the label needs more room. A label
// hidden, or in a hidden box, tells nothing, so a text it took while its
// window was closed is measured when the box is shown again.
bool SteadyLabelBox::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        Weigh();
    } else if (event->type() == QEvent::LayoutRequest) {
        Weigh();
        return true;
    }
    return QWidget::event(event);
}

void SteadyLabelBox::resizeEvent(QResizeEvent * /*event*/)
{
    label_->setGeometry(rect());
}

} // namespace veltar
