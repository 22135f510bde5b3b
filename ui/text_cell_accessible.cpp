/*
 * Answers assistive technology for one cell, reading the cells through a weak pointer and the
 * owner through a QPointer. Once either is gone isValid is false and the readers give empty
 * values. The cell has no children and no object of its own; its parent is the owner's interface,
 * and its window is that one's.
 */
#include "text_cell_accessible.h"

#include "text_cells.h"

namespace veltar {

TextCellAccessible::TextCellAccessible(
    QWidget *owner, std::weak_ptr<const TextCells> cells, int cell)
    : owner_(owner)
    , cells_(std::move(cells))
    , cell_(cell)
{ }

bool TextCellAccessible::isValid() const
{
    return owner_ != nullptr && !cells_.expired();
}

QWindow *TextCellAccessible::window() const
{
    QAccessibleInterface *owner = parent();
    return owner != nullptr ? owner->window() : nullptr;
}

QAccessibleInterface *TextCellAccessible::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

QAccessibleInterface *TextCellAccessible::parent() const
{
    return owner_ != nullptr ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
}

QAccessibleInterface *TextCellAccessible::child(int /*index*/) const
{
    return nullptr;
}

int TextCellAccessible::indexOfChild(const QAccessibleInterface * /*child*/) const
{
    return -1;
}

QString TextCellAccessible::text(QAccessible::Text type) const
{
    // Locked for the length of the call, so the cells stay alive while they are read.
    const std::shared_ptr<const TextCells> cells = cells_.lock();
    if (!cells)
        return {};
    switch (type) {
    case QAccessible::Name:
        return cells->Name(cell_);
    case QAccessible::Value:
        return cells->Text(cell_);
    default:
        return {};
    }
}

// The text is the program's to change.
void TextCellAccessible::setText(QAccessible::Text /*type*/, const QString & /*text*/)
{ }

QRect TextCellAccessible::rect() const
{
    const std::shared_ptr<const TextCells> cells = cells_.lock();
    if (!cells || owner_ == nullptr)
        return {};
    // The cell's rectangle is in the owner's coordinates: a cell at (10,4), 40 by 16, in an owner
    // whose top left is at (100,200) on screen gives (110,204), 40 by 16.
    const QRect local = cells->Rect(cell_);
    return {owner_->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State TextCellAccessible::state() const
{
    QAccessible::State state;
    // A gone owner counts as both invisible and disabled.
    state.invisible = owner_ == nullptr || !owner_->isVisible();
    state.disabled = owner_ == nullptr || !owner_->isEnabled();
    // Always read-only, in keeping with setText changing nothing.
    state.readOnly = true;
    return state;
}

} // namespace veltar
