#include "child_geometry_listener.h"

#include <utility>

namespace veltar {

ChildGeometryListener::ChildGeometryListener(QWidget *parent, std::function<void()> changed)
    : QLayout(parent)
    , changed_(std::move(changed))
{
    // Nothing of the widget's own size follows from this layout.
    setSizeConstraint(QLayout::SetNoConstraint);
    setContentsMargins(0, 0, 0, 0);
}

// Not QLayout's own, which would post the widget a request to lay out.
void ChildGeometryListener::invalidate()
{
    if (changed_)
        changed_();
}

void ChildGeometryListener::addItem(QLayoutItem *item)
{
    delete item;
}

QLayoutItem *ChildGeometryListener::itemAt(int /*index*/) const
{
    return nullptr;
}

QLayoutItem *ChildGeometryListener::takeAt(int /*index*/)
{
    return nullptr;
}

int ChildGeometryListener::count() const
{
    return 0;
}

QSize ChildGeometryListener::sizeHint() const
{
    return {};
}

} // namespace veltar
