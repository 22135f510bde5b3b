#include "text_cells.h"

#include "text_cell_item.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar {

namespace {

using Line = plot::LabelGlyphs::Line;

// Sums of the same advances in another order.
constexpr qreal Rounding = 1e-3;

// What a label asks for a text: its bounding box, as a label measures it
// (without the vertical alignment, whose centring rounds), and for an empty
// cell one average character on one line, as a label without a text.
QSize RoomOf(const QWidget &owner, const QString &text, bool alignRight)
{
    const QFontMetrics metrics = owner.fontMetrics();
    if (text.isEmpty())
        return {metrics.averageCharWidth(), metrics.lineSpacing()};
    const int flags = alignRight ? Qt::AlignRight : Qt::AlignLeft;
    return metrics.boundingRect(0, 0, 2000, 2000, flags, text).size();
}

// The part of `room` whose pixels differ between `before` and `after`
// placed in it: between the first and the last glyph that differ, counted
// from either end, as far as their ink reaches. Empty when the same glyphs
// land in the same places.
QRect ChangedSpan(const Line &before, const Line &after, const QRect &room, bool alignRight)
{
    const QPointF from = plot::LabelGlyphs::Origin(before, room, alignRight);
    const QPointF to = plot::LabelGlyphs::Origin(after, room, alignRight);
    if (from.y() != to.y())
        return room;
    const std::size_t n = before.indexes.size();
    const std::size_t m = after.indexes.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        return before.indexes[i] == after.indexes[j]
            && before.positions[i] + from == after.positions[j] + to;
    };
    std::size_t head = 0;
    while (head < n && head < m && same(head, head))
        ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail))
        ++tail;
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (std::size_t i = head; i + tail < n; ++i) {
        left = std::min(left, from.x() + before.ink[i].left);
        right = std::max(right, from.x() + before.ink[i].right);
    }
    for (std::size_t j = head; j + tail < m; ++j) {
        left = std::min(left, to.x() + after.ink[j].left);
        right = std::max(right, to.x() + after.ink[j].right);
    }
    if (left > right)
        return {};
    const int x = static_cast<int>(std::floor(left));
    const int width = static_cast<int>(std::ceil(right)) - x;
    return QRect(x, room.y(), width, room.height()) & room;
}

// One region of the rectangles changed: at once when, top to bottom and
// left to right, they lie in rows as the cells of a grid do (apart from
// each other, one height a row), else by uniting them.
QRegion RegionOf(std::vector<QRect> &rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    bool banded = true;
    for (std::size_t i = 1; i < rects.size() && banded; ++i) {
        const QRect &a = rects[i - 1];
        const QRect &b = rects[i];
        banded = a.top() == b.top() ? a.height() == b.height() && a.right() + 1 < b.left()
                                    : a.bottom() < b.top();
    }
    QRegion region;
    if (banded) {
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }
    for (const QRect &rect : rects)
        region += rect;
    return region;
}

// How far across `rect` the parts of `region` in it reach, left to right;
// empty when none does.
std::pair<int, int> ReachIn(const QRegion &region, const QRect &rect)
{
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::lowest();
    for (const QRect &part : region) {
        const QRect in = part & rect;
        if (!in.isEmpty()) {
            left = std::min(left, in.left());
            right = std::max(right, in.right() + 1);
        }
    }
    return {left, right};
}

} // namespace

TextCells::TextCells(QWidget &owner)
    : owner_(owner)
{ }

TextCells::~TextCells() = default;

TextCellItem *TextCells::Add(const QString &name, const QString &text, Qt::Alignment horizontal)
{
    Cell cell;
    cell.name = name;
    cell.initial = text;
    cell.text = text;
    cell.alignRight = (horizontal & Qt::AlignRight) != 0;
    cell.item = new TextCellItem(owner_);
    cells_.push_back(std::move(cell));
    Cell &added = cells_.back();
    added.glyphs = Glyphs().LayOutLine(added.text, added.line);
    Grow(added);
    return added.item;
}

QRect TextCells::Rect(int cell) const
{
    return cells_[Index(cell)].item->geometry();
}

int TextCells::CellOf(const QLayoutItem *item) const
{
    const auto found = std::find_if(
        cells_.begin(), cells_.end(), [item](const Cell &cell) { return cell.item == item; });
    return found == cells_.end() ? -1 : static_cast<int>(found - cells_.begin());
}

plot::LabelGlyphs &TextCells::Glyphs()
{
    // The screen's resolution can change without an event the owner sees
    // (its window moved to another screen): checked at each use.
    if (glyphs_ && plot::LabelGlyphs::KeyOf(owner_.font(), owner_) == glyphs_->Identity())
        return *glyphs_;
    glyphs_ = plot::LabelGlyphs::For(owner_.font(), owner_);
    for (Cell &cell : cells_) {
        cell.glyphs = glyphs_->LayOutLine(cell.text, cell.line);
        cell.widest = -1;
    }
    owner_.update();
    return *glyphs_;
}

bool TextCells::Grow(Cell &cell)
{
    if (cell.glyphs && cell.widest >= 0 && cell.line.width <= cell.widest + Rounding)
        return false;
    ++measured_;
    if (cell.glyphs)
        cell.widest = std::max(cell.widest, cell.line.width);
    const QSize room = cell.item->Room().expandedTo(RoomOf(owner_, cell.text, cell.alignRight));
    if (room == cell.item->Room())
        return false;
    cell.item->SetRoom(room);
    return true;
}

bool TextCells::SetText(int index, const QString &text)
{
    Cell &cell = cells_[Index(index)];
    if (cell.text == text)
        return false;
    // The set in use: whether the font or resolution changed is asked once
    // for all the new texts, when they are repainted.
    plot::LabelGlyphs &glyphs = glyphs_ ? *glyphs_ : Glyphs();
    std::swap(cell.line, cell.before);
    const bool hadGlyphs = cell.glyphs;
    cell.text = text;
    cell.glyphs = glyphs.LayOutLine(text, cell.line);
    MarkChanged(cell, hadGlyphs);
    if (Grow(cell)) {
        // The owner's layout asks its own for the new room, once.
        if (QLayout *layout = owner_.layout())
            layout->invalidate();
        owner_.updateGeometry();
    }
    return true;
}

void TextCells::MarkChanged(const Cell &cell, bool hadGlyphs)
{
    const QRect room = cell.item->geometry();
    if (room.isEmpty())
        return;
    // What the style paints (see PaintCells) changes as a whole.
    const QRect changed = PaintsGlyphs() && hadGlyphs && cell.glyphs
        ? ChangedSpan(cell.before, cell.line, room, cell.alignRight)
        : room;
    if (!changed.isEmpty())
        changed_.push_back(changed);
}

void TextCells::RepaintChanged()
{
    if (changed_.empty())
        return;
    // A new set lays every cell out again and repaints them all.
    const plot::LabelGlyphs *inUse = glyphs_.get();
    if (&Glyphs() != inUse) {
        changed_.clear();
        return;
    }
    owner_.update(RegionOf(changed_));
    changed_.clear();
}

void TextCells::FontChanged()
{
    glyphs_.reset();
    Glyphs();
    for (Cell &cell : cells_) {
        cell.item->SetRoom(RoomOf(owner_, cell.initial, cell.alignRight));
        Grow(cell);
    }
    if (QLayout *layout = owner_.layout())
        layout->invalidate();
    owner_.updateGeometry();
}

void TextCells::Paint(QPainter &painter, const QRegion &region)
{
    // Each text stays within its cell, as a label's within the label: a
    // glyph that reaches out of its cell (a letter's overhang before the
    // first) is cut there. A repaint of what changed is already within.
    const bool withinCells = std::all_of(region.begin(), region.end(), [this](const QRect &part) {
        return std::any_of(cells_.begin(), cells_.end(),
            [&part](const Cell &cell) { return cell.item->geometry().contains(part); });
    });
    if (!withinCells) {
        QRegion cells;
        for (const Cell &cell : cells_)
            cells += cell.item->geometry();
        painter.setClipRegion(region & cells);
    }
    PaintCells(painter, region);
}

// A disabled owner greys its texts (some styles etch them), and another
// direction places them otherwise: the style paints those.
bool TextCells::PaintsGlyphs() const
{
    return owner_.isEnabled() && owner_.layoutDirection() == Qt::LeftToRight;
}

void TextCells::PaintCells(QPainter &painter, const QRegion &region)
{
    // The glyphs that reach into the region go out as one run: one call,
    // one pen.
    const bool glyphsPaint = PaintsGlyphs();
    plot::LabelGlyphs &glyphs = Glyphs();
    QList<quint32> indexes;
    QList<QPointF> positions;
    std::size_t most = 0;
    for (const Cell &cell : cells_)
        most += cell.line.indexes.size();
    indexes.reserve(static_cast<qsizetype>(most));
    positions.reserve(static_cast<qsizetype>(most));
    for (const Cell &cell : cells_) {
        const QRect rect = cell.item->geometry();
        const auto [left, right] = ReachIn(region, rect);
        if (cell.text.isEmpty() || left >= right)
            continue;
        if (!glyphsPaint || !cell.glyphs) {
            PaintWithoutGlyphs(painter, cell);
            continue;
        }
        const QPointF origin = plot::LabelGlyphs::Origin(cell.line, rect, cell.alignRight);
        for (std::size_t i = 0; i < cell.line.indexes.size(); ++i) {
            if (origin.x() + cell.line.ink[i].right <= left
                || origin.x() + cell.line.ink[i].left >= right)
                continue;
            indexes.push_back(cell.line.indexes[i]);
            positions.push_back(cell.line.positions[i] + origin);
        }
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(*glyphs.RawFont());
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.setPen(QPen(owner_.palette().brush(QPalette::WindowText), painter.pen().widthF()));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// As a label paints a plain text: its style's item text, in the text's own
// direction.
void TextCells::PaintWithoutGlyphs(QPainter &painter, const Cell &cell)
{
    ++fallbacks_;
    const Qt::Alignment horizontal = cell.alignRight ? Qt::AlignRight : Qt::AlignLeft;
    const bool rightToLeft = cell.text.isRightToLeft();
    const int flags
        = static_cast<int>(QStyle::visualAlignment(
              rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, horizontal | Qt::AlignVCenter))
        | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    owner_.style()->drawItemText(&painter, cell.item->geometry(), flags, owner_.palette(),
        owner_.isEnabled(), cell.text, QPalette::WindowText);
}

} // namespace veltar
