#pragma once

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <cstdint>
#include <optional>

namespace veltar {

// A label of one line of plain text that changes often (a figure, a count)
// and paints it as QLabel does, pixel for pixel, without laying the text out
// again at each new text: each character's glyph, advance and font are
// taken once from a laid-out line and kept, and a text is painted from them
// when its characters keep their advances side by side (each pair of
// neighbours is checked once). Anything else (several lines, another
// script, characters from several fonts, a frame, a margin, a disabled
// label, other alignments than left or right and vertically centred) is
// painted by QLabel itself.
class PlainTextLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit PlainTextLabel(QWidget *parent = nullptr);

    // How many paints were QLabel's own: for tests.
    int Fallbacks() const { return fallbacks_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Glyph
    {
        bool usable = false;
        std::uint32_t index = 0;
        QPointF offset; // from the line's origin: its own offset and the ascent
        qreal advance = 0;
        qreal height = 0; // the line's ascent and descent
    };
    bool CanPaintItself() const;
    const Glyph &GlyphOf(char16_t c);
    bool PairKeepsAdvances(char16_t a, char16_t b);
    // Paints the text from the kept glyphs; false when it cannot.
    bool PaintGlyphs();

    QHash<char16_t, Glyph> glyphs_;
    QHash<std::uint32_t, bool> pairs_;
    std::optional<QRawFont> font_; // the one font every kept glyph comes from
    int fallbacks_ = 0;
};

} // namespace veltar
