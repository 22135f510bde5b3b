#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QRect;
class QString;

namespace veltar::plot {

// The glyphs of one font at one resolution, as a one-line layout gives them
// character by character, and which neighbouring characters keep their
// advances side by side. Each character and each pair is laid out once for
// every label that paints in that font on a device of that resolution: the
// labels of a window share one set, so a new figure's new pair of digits
// costs one layout, not one per label.
class LabelGlyphs final
{
public:
    struct Glyph
    {
        bool usable = false;
        std::uint32_t index = 0;
        QPointF offset; // from the line's origin: its own offset and the ascent
        qreal advance = 0;
        qreal height = 0; // the line's ascent and descent
        qreal inkLeft = 0; // its outline's horizontal extent, from its offset
        qreal inkRight = 0;
    };

    // The set for `font` on `device`, shared with every other holder of the
    // same font at the same resolution while any of them keeps it.
    static std::shared_ptr<LabelGlyphs> For(const QFont &font, const QPaintDevice &device);

    // What decides the glyphs: the font and the resolution it is laid out at.
    struct Key
    {
        QFont font;
        int dpiX = 0;
        int dpiY = 0;
        qreal pixelRatio = 1;

        bool operator==(const Key &other) const = default;
    };
    static Key KeyOf(const QFont &font, const QPaintDevice &device);

    LabelGlyphs(const QFont &font, const QPaintDevice &device);

    const Glyph &GlyphOf(char16_t c);
    // Two neighbours laid out together give the same glyphs at the same
    // distance as apart: no kerning, ligature or other shaping between them.
    bool PairKeepsAdvances(char16_t a, char16_t b);

    // One line of text in kept glyphs, placed from its own origin.
    struct Line
    {
        // Where a glyph's ink may reach, from the line's origin: its
        // outline's extent and a pixel either side for its smoothing.
        struct Ink
        {
            qreal left = 0;
            qreal right = 0;
        };
        std::vector<quint32> indexes;
        std::vector<QPointF> positions;
        std::vector<Ink> ink;
        qreal width = 0; // the sum of the advances: the line's laid-out width
        qreal height = 0; // its ascent and descent; 0 for an empty text
    };
    // Lays `text` out in `line` from the kept glyphs (reusing its storage);
    // false where they cannot paint it as a laid-out line would (a
    // character that is not kept, a pair that shapes, a space at either
    // end, which a laid-out line does not count in its width).
    bool LayOutLine(const QString &text, Line &line);
    // Where QPainter::drawText puts `line` in `room`: on its left or right
    // edge, centred vertically, on the layout's fixed point (1/64 of a
    // pixel, which drops what lies below that step).
    static QPointF Origin(const Line &line, const QRect &room, bool alignRight);
    // The one font every usable glyph comes from; empty before the first.
    const std::optional<QRawFont> &RawFont() const { return rawFont_; }
    // What this set was made for.
    const Key &Identity() const { return key_; }

private:
    Key key_;
    QFont font_; // resolved for the device's resolution
    QHash<char16_t, Glyph> glyphs_;
    // The first 128 characters (digits, signs, Latin letters: what figures
    // are made of) and their pairs are kept in tables of their own.
    static constexpr char16_t AsciiEnd = 128;
    std::vector<Glyph> asciiGlyphs_ = std::vector<Glyph>(AsciiEnd);
    std::vector<bool> asciiKnown_ = std::vector<bool>(AsciiEnd, false);
    enum : std::uint8_t { Unknown, Keeps, Shapes };
    std::vector<std::uint8_t> asciiPairs_ = std::vector<std::uint8_t>(AsciiEnd * AsciiEnd, Unknown);
    QHash<std::uint32_t, bool> pairs_;
    std::optional<QRawFont> rawFont_;
};

} // namespace veltar::plot
