/*
 * Presents to assistive technology a widget whose text cells are painted rather than being
 * widgets. Children rebuilds, on each query, the list of the owner's layout items in layout order:
 * each non-window widget as itself, and each item the TextCells map to a cell as that cell.
 * childCount, child, indexOfChild and childAt all read that list. A cell's interface is made on
 * first request, registered with QAccessible and kept by id until this object is destroyed.
 * TextChanged finds the owner's interface and sends a value-change event for one cell.
 */
#include "text_cells_accessible.h"

#include "text_cell_accessible.h"
#include "text_cells.h"

#include <QLayout>

namespace veltar {

TextCellsAccessible::TextCellsAccessible(QWidget *owner, std::weak_ptr<const TextCells> cells)
    : QAccessibleWidget(owner)
    , cells_(std::move(cells))
{ }

TextCellsAccessible::~TextCellsAccessible()
{
    // Zero marks a cell whose interface was never asked for; only registered ids are deleted.
    for (const QAccessible::Id id : cellIds_) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

std::vector<TextCellsAccessible::Child> TextCellsAccessible::Children() const
{
    std::vector<Child> children;
    const std::shared_ptr<const TextCells> cells = cells_.lock();
    const QLayout *layout = widget()->layout();
    // Without the TextCells or a layout, the widget reports no children.
    if (!cells || layout == nullptr)
        return children;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // Other items, neither a child widget nor a cell, are skipped, so the indexes count only
        // what is reported.
        if (QWidget *widget = item->widget(); widget != nullptr && !widget->isWindow())
            children.push_back({widget, -1});
        else if (const int cell = cells->CellOf(item); cell >= 0)
            children.push_back({nullptr, cell});
    }
    return children;
}

int TextCellsAccessible::childCount() const
{
    return static_cast<int>(Children().size());
}

QAccessibleInterface *TextCellsAccessible::child(int index) const
{
    const std::vector<Child> children = Children();
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    const Child &chosen = children[static_cast<std::size_t>(index)];
    return chosen.widget != nullptr ? QAccessible::queryAccessibleInterface(chosen.widget)
                                    : CellInterface(chosen.cell);
}

int TextCellsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (child == nullptr)
        return -1;
    const std::vector<Child> children = Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Cells match by pointer, which holds because CellInterface hands out one registered
        // interface per cell.
        const bool same = children[i].widget != nullptr ? child->object() == children[i].widget
                                                        : child == CellInterface(children[i].cell);
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface *TextCellsAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *each = child(i);
        if (each != nullptr && each->rect().contains(x, y))
            return each;
    }
    return nullptr;
}

QAccessibleInterface *TextCellsAccessible::CellInterface(int cell) const
{
    if (cell < 0)
        return nullptr;
    const auto index = static_cast<std::size_t>(cell);
    // New slots are zero: asking for cell 3 while two ids are kept grows the table to four.
    if (index >= cellIds_.size())
        cellIds_.resize(index + 1, 0);
    if (cellIds_[index] == 0) {
        cellIds_[index] = QAccessible::registerAccessibleInterface(
            new TextCellAccessible(widget(), cells_, cell));
    }
    return QAccessible::accessibleInterface(cellIds_[index]);
}

void TextCellsAccessible::TextChanged(QWidget &owner, int cell, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    // Nothing is sent when the owner's interface is not of this class.
    auto *table
        = dynamic_cast<TextCellsAccessible *>(QAccessible::queryAccessibleInterface(&owner));
    if (table == nullptr)
        return;
    QAccessibleValueChangeEvent event(table->CellInterface(cell), text);
    QAccessible::updateAccessibility(&event);
}

} // namespace veltar
