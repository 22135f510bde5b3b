#include "text_cell_item.h"

#include <QWidget>

namespace veltar {

TextCellItem::TextCellItem(QWidget &owner)
    : owner_(owner)
{ }

// A label of preferred size policy grows as far as its layout lets it.
QSize TextCellItem::maximumSize() const
{
    return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
}

void TextCellItem::setGeometry(const QRect &rect)
{
    if (rect == geometry_)
        return;
    owner_.update(geometry_);
    geometry_ = rect;
    owner_.update(geometry_);
}

} // namespace veltar
