#pragma once

#include "label_glyphs.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QLayoutItem;
class QPainter;
class QRegion;
class QWidget;

namespace veltar {

class TextCellItem;

// Cells of one line of plain text each (figures, counts) that one widget
// paints itself, as right- or left-aligned, vertically centred labels in the
// widget's layout would show them, pixel for pixel. A new text repaints only
// the part of its cell whose glyphs changed (most figures keep most of their
// digits), in one paint of the widget for all the cells, without a label's
// text layout, size hint and repaint machinery each.
//
// A cell keeps the room it asked for: a text wider than any it showed
// asks the layout for more (the window is laid out again only then), a
// shorter one keeps the room, so the layout does not jump as figures change.
// Whether a text is wider is told by its glyphs' advances (label_glyphs);
// only a text wider that way than the widest so far, or one the glyphs
// cannot tell, is measured.
class TextCells final
{
public:
    explicit TextCells(QWidget &owner);
    ~TextCells();
    TextCells(const TextCells &) = delete;
    TextCells &operator=(const TextCells &) = delete;

    // A new cell showing `text`, named `name` for assistive technology, and
    // its place, for the owner's layout to take. An empty cell asks for the
    // room of one average character, as a label without a text does.
    TextCellItem *Add(const QString &name, const QString &text, Qt::Alignment horizontal);

    int Count() const { return static_cast<int>(cells_.size()); }
    const QString &Text(int cell) const { return cells_[Index(cell)].text; }
    const QString &Name(int cell) const { return cells_[Index(cell)].name; }
    // Where the cell is in the owner.
    QRect Rect(int cell) const;
    // The cell of a layout item, or -1.
    int CellOf(const QLayoutItem *item) const;

    // Takes a cell's new text and asks the layout for more room when the
    // text needs it; true when the text changed. The owner repaints what
    // changed at RepaintChanged, once for any number of new texts.
    bool SetText(int cell, const QString &text);
    void RepaintChanged();

    // Paints the cells that reach into `region` (the background is the
    // owner's to fill).
    void Paint(QPainter &painter, const QRegion &region);

    // The owner's font or style changed: each cell asks anew for the room
    // of its first text and of what it shows.
    void FontChanged();

    // How many texts were measured for their room, and how many cells were
    // painted by the style for want of kept glyphs: for tests.
    int Measured() const { return measured_; }
    int Fallbacks() const { return fallbacks_; }

private:
    struct Cell
    {
        QString name;
        QString initial; // the first text: where a new font's room starts
        QString text;
        bool alignRight = false;
        TextCellItem *item = nullptr;
        // The text's glyphs, when `glyphs`; the text before keeps its own
        // in `before` until the next, so that neither allocates anew.
        plot::LabelGlyphs::Line line;
        plot::LabelGlyphs::Line before;
        bool glyphs = false;
        // The laid-out width of the widest text measured; negative when
        // none could be told apart by its glyphs' advances.
        qreal widest = -1;
    };

    static std::size_t Index(int cell) { return static_cast<std::size_t>(cell); }
    // The glyphs of the owner's font at its resolution now; a new set lays
    // every cell out again and repaints them.
    plot::LabelGlyphs &Glyphs();
    // Widens the cell's room to its text's; true when it grew.
    bool Grow(Cell &cell);
    // Keeps for RepaintChanged the part of the cell the new text changes.
    void MarkChanged(const Cell &cell, bool hadGlyphs);
    bool PaintsGlyphs() const;
    void PaintCells(QPainter &painter, const QRegion &region);
    void PaintWithoutGlyphs(QPainter &painter, const Cell &cell);

    QWidget &owner_;
    std::vector<Cell> cells_;
    std::shared_ptr<plot::LabelGlyphs> glyphs_;
    std::vector<QRect> changed_;
    int measured_ = 0;
    int fallbacks_ = 0;
};

} // namespace veltar
