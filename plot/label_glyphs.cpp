/*
 * Caches glyph data for labels, per font and resolution. Each character is laid out alone once,
 * and each neighbouring pair is laid out once to test whether shaping changes it. For hands every
 * caller with the same Key one shared set, found through weak pointers in a registry that is
 * pruned on each call. GlyphOf and PairKeepsAdvances fill ASCII tables or hashes lazily.
 * LayOutLine places a text glyph by glyph from these caches and refuses it wherever a glyph or
 * pair would differ from a real layout. Origin then places the result as drawText would.
 */
#include "label_glyphs.h"

#include "laid_text.h"

#include <QGlyphRun>
#include <QList>
#include <QPaintDevice>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace veltar::plot {

namespace {

// A one-line layout of text as a label's painter would lay it out.
struct LaidOut
{
    QList<QGlyphRun> runs;
    qreal advance = 0;
    qreal height = 0;
};

// `font` is already resolved for the device, so no device is needed here.
LaidOut LayOut(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    LaidOut laid;
    if (!line.isValid())
        return laid;
    laid.runs = layout.glyphRuns();
    laid.advance = line.horizontalAdvance();
    // LayOutLine requires every glyph of a line to share this height, so the line has one height
    // for vertical centring.
    laid.height = line.ascent() + line.descent();
    return laid;
}

// The sets in use. Labels live in the GUI thread only, so no lock; a set no
// label holds any more is dropped. Only the sets know their keys, so that
// nothing of a font outlives the labels (the list itself lives to the exit).
std::vector<std::weak_ptr<LabelGlyphs>> &SetsInUse()
{
    static std::vector<std::weak_ptr<LabelGlyphs>> sets;
    return sets;
}

} // namespace

LabelGlyphs::Key LabelGlyphs::KeyOf(const QFont &font, const QPaintDevice &device)
{
    return {font, device.logicalDpiX(), device.logicalDpiY(), device.devicePixelRatioF()};
}

std::shared_ptr<LabelGlyphs> LabelGlyphs::For(const QFont &font, const QPaintDevice &device)
{
    auto &sets = SetsInUse();
    // Expired entries are removed first, so every lock in the loop below yields a live set.
    std::erase_if(sets, [](const std::weak_ptr<LabelGlyphs> &set) { return set.expired(); });
    const Key key = KeyOf(font, device);
    for (const std::weak_ptr<LabelGlyphs> &set : sets) {
        std::shared_ptr<LabelGlyphs> held = set.lock();
        if (held->Identity() == key)
            return held;
    }
    auto made = std::make_shared<LabelGlyphs>(font, device);
    // Only a weak pointer is kept: the set dies with its last holder and is pruned on a later
    // call.
    sets.push_back(made);
    return made;
}

// font_ is built from `font` and the device, so later layouts through it take no device.
LabelGlyphs::LabelGlyphs(const QFont &font, const QPaintDevice &device)
    : key_(KeyOf(font, device))
    , font_(font, &device)
{ }

const LabelGlyphs::Glyph &LabelGlyphs::GlyphOf(char16_t c)
{
    // ASCII hits come from the flat table without hashing. asciiKnown_ separates a cached unusable
    // glyph from one never looked up.
    if (c < AsciiEnd && asciiKnown_[c])
        return asciiGlyphs_[c];
    auto known = glyphs_.constFind(c);
    if (known != glyphs_.constEnd())
        return *known;
    Glyph glyph;
    // Control characters, surrogates and the scripts that shape their
    // letters together are never taken apart.
    const bool simple = c >= 0x20 && c < 0x0590 && !(c >= 0x0300 && c < 0x0370);
    const bool symbol = c >= 0x2000 && c < 0x2300;
    if (simple || symbol) {
        const LaidOut laid = LayOut(QString(QChar(c)), font_);
        // Accepted only as one glyph from the same raw font as every earlier accepted glyph. A
        // character that comes from another font stays unusable, so all usable glyphs fit in one
        // QGlyphRun.
        if (laid.runs.size() == 1 && laid.runs[0].glyphIndexes().size() == 1
            && (!rawFont_ || *rawFont_ == laid.runs[0].rawFont())) {
            rawFont_ = laid.runs[0].rawFont();
            const quint32 index = laid.runs[0].glyphIndexes()[0];
            const QRectF outline = rawFont_->boundingRect(index);
            glyph = {true, index, laid.runs[0].positions()[0], laid.advance, laid.height,
                outline.left(), outline.right()};
        }
    }
    // Unusable results are cached too, so each character is laid out at most once per set.
    if (c < AsciiEnd) {
        asciiGlyphs_[c] = glyph;
        asciiKnown_[c] = true;
        return asciiGlyphs_[c];
    }
    return *glyphs_.insert(c, glyph);
}

bool LabelGlyphs::PairKeepsAdvances(char16_t a, char16_t b)
{
    const bool ascii = a < AsciiEnd && b < AsciiEnd;
    // The pair's entry is a * 128 + b: for 65 and 86 that is 8406 of the 16384 entries.
    std::uint8_t *const asciiPair = ascii ? &asciiPairs_[a * AsciiEnd + b] : nullptr;
    if (asciiPair != nullptr && *asciiPair != Unknown)
        return *asciiPair == Keeps;
    // Outside ASCII, both code units pack into one 32-bit key, with a in the high half.
    const std::uint32_t key = (std::uint32_t {a} << 16) | b;
    auto known = pairs_.constFind(key);
    if (known != pairs_.constEnd())
        return *known;
    // Copies: the second look-up may grow the table under the first.
    const Glyph first = GlyphOf(a);
    const Glyph second = GlyphOf(b);
    const QChar pair[] = {QChar(a), QChar(b)};
    const LaidOut laid = LayOut(QString(pair, 2), font_);
    bool keeps = laid.runs.size() == 1 && rawFont_ && laid.runs[0].rawFont() == *rawFont_;
    if (keeps) {
        const QList<quint32> indexes = laid.runs[0].glyphIndexes();
        const QList<QPointF> positions = laid.runs[0].positions();
        // Keeps only when the joint layout repeats both glyph indexes, places the second glyph
        // exactly one advance after the first, and totals the two advances.
        keeps = indexes.size() == 2 && indexes[0] == first.index && indexes[1] == second.index
            && positions[0] == first.offset
            && positions[1] == QPointF(first.advance, 0) + second.offset
            && laid.advance == first.advance + second.advance;
    }
    if (asciiPair != nullptr) {
        *asciiPair = keeps ? Keeps : Shapes;
        return keeps;
    }
    return *pairs_.insert(key, keeps);
}

bool LabelGlyphs::LayOutLine(const QString &text, Line &line)
{
    line.indexes.clear();
    line.positions.clear();
    line.ink.clear();
    line.width = 0;
    line.height = 0;
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const Glyph glyph = GlyphOf(c);
        if (!glyph.usable || (i > 0 && !PairKeepsAdvances(text[i - 1].unicode(), c)))
            return false;
        if (i > 0 && glyph.height != line.height)
            return false;
        line.height = glyph.height;
        const QPointF position = QPointF(line.width, 0) + glyph.offset;
        line.indexes.push_back(glyph.index);
        line.positions.push_back(position);
        line.ink.push_back({position.x() + glyph.inkLeft - 1, position.x() + glyph.inkRight + 1});
        // Positions accumulate advances. With advances 7 and 8, the glyphs sit at x 0 and 7 plus
        // their offsets, and the width ends at 15.
        line.width += glyph.advance;
    }
    return true;
}

QPointF LabelGlyphs::Origin(const Line &line, const QRect &room, bool alignRight)
{
    const int flags = (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Goes through LineOrigin, so labels snap to the same 1/64-pixel fixed point as text drawn
    // through the layout.
    return LineOrigin(QRectF(room), flags, line.width, line.height);
}

} // namespace veltar::plot
