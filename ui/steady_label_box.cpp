#include "steady_label_box.h"

#include <QEvent>
#include <QLabel>

namespace veltar {

SteadyLabelBox::SteadyLabelBox(QLabel *label, QWidget *parent)
    : QWidget(parent)
    , label_(label)
{
    label_->setParent(this);
    setSizePolicy(label_->sizePolicy());
    Grow();
}

bool SteadyLabelBox::Grow() const
{
    const QSize hint = hint_.expandedTo(label_->sizeHint());
    const QSize minimum = minimum_.expandedTo(label_->minimumSizeHint());
    const bool grew = hint != hint_ || minimum != minimum_;
    hint_ = hint;
    minimum_ = minimum;
    return grew;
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

// A label without a layout around it asks its parent, this box, to lay out
// again when its text changes: the window's layout runs only when the label
// needs more room. A hidden label asks nothing, so a text it took while its
// window was closed is measured when the box is shown again.
bool SteadyLabelBox::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (Grow())
            updateGeometry();
    } else if (event->type() == QEvent::LayoutRequest) {
        if (Grow())
            updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void SteadyLabelBox::resizeEvent(QResizeEvent * /*event*/)
{
    label_->setGeometry(rect());
}

} // namespace veltar
