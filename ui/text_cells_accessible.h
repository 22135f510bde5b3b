#pragma once

#include <QAccessibleWidget>

#include <memory>
#include <vector>

namespace veltar {

class TextCells;

// A widget that paints text cells itself, as assistive technology sees it:
// its children are those of its layout in the layout's order, each widget
// as itself and each painted cell as static text with its name and text
// (TextCellAccessible), as labels in the same places would be.
class TextCellsAccessible final : public QAccessibleWidget
{
public:
    TextCellsAccessible(QWidget *owner, std::weak_ptr<const TextCells> cells);
    ~TextCellsAccessible() override;
    TextCellsAccessible(const TextCellsAccessible &) = delete;
    TextCellsAccessible &operator=(const TextCellsAccessible &) = delete;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The interface of a cell, made once and kept while this one lives.
    QAccessibleInterface *CellInterface(int cell) const;

    // Tells assistive technology that a cell of `owner` shows a new text;
    // nothing when none listens (QAccessible::isActive(), which the owner
    // may ask once for many texts).
    static void TextChanged(QWidget &owner, int cell, const QString &text);

private:
    // A child: a widget of the layout, or a cell (widget null).
    struct Child
    {
        QWidget *widget = nullptr;
        int cell = -1;
    };
    std::vector<Child> Children() const;

    std::weak_ptr<const TextCells> cells_;
    mutable std::vector<QAccessible::Id> cellIds_;
};

} // namespace veltar
