#include "laid_text.h"

#include "label_glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>

#include <memory>
#include <vector>

namespace veltar::plot {

namespace {

// Texts kept for one font; when full they are dropped together, so a chart
// that shows new texts all the time never holds more than this.
constexpr qsizetype MaxTextsKept = 512;
// Fonts kept texts for (a chart's font, its bold title, a histogram's).
constexpr std::size_t MaxFontsKept = 8;

struct Laid
{
    QList<QGlyphRun> runs;
    qreal width = 0; // the line's natural width
    qreal advance = 0; // its advance, spaces at the end included
    qreal height = 0; // its ascent and descent
};

// What decides the glyphs, as for the labels: the font, the resolution it
// is laid out at and the device's pixel ratio.
struct FontTexts
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    qreal ratio = 1;
    // Texts are put together from characters, and from the stretches of
    // characters that shape together, laid out apart (Compose); a text
    // that cannot be is laid out whole. Both kinds of layout are kept.
    std::unique_ptr<LabelGlyphs> glyphs;
    QHash<QString, Laid> texts;
};

// A line put together from pieces: its glyphs, all from one font.
struct Composed
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal width = 0;
    qreal height = 0;
};

Laid LayOut(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Laid laid;
    if (!line.isValid() || layout.lineCount() != 1)
        return laid;
    laid.runs = layout.glyphRuns();
    laid.width = line.naturalTextWidth();
    laid.advance = line.horizontalAdvance();
    laid.height = line.ascent() + line.descent();
    return laid;
}

FontTexts &TextsFor(const QFont &font, QPaintDevice *device)
{
    thread_local std::vector<std::unique_ptr<FontTexts>> fonts;
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    const qreal ratio = device->devicePixelRatioF();
    FontTexts *kept = nullptr;
    for (const std::unique_ptr<FontTexts> &known : fonts) {
        if (known->dpiX == dpiX && known->dpiY == dpiY && known->ratio == ratio
            && known->font == font)
            kept = known.get();
    }
    if (kept == nullptr) {
        if (fonts.size() >= MaxFontsKept)
            fonts.clear();
        fonts.push_back(std::make_unique<FontTexts>(
            FontTexts {font, dpiX, dpiY, ratio, std::make_unique<LabelGlyphs>(font, *device), {}}));
        kept = fonts.back().get();
    }
    return *kept;
}

const Laid &LaidFor(const QString &text, FontTexts &kept, QPaintDevice *device)
{
    const auto known = kept.texts.constFind(text);
    if (known != kept.texts.constEnd())
        return *known;
    if (kept.texts.size() >= MaxTextsKept)
        kept.texts.clear();
    return *kept.texts.insert(text, LayOut(text, kept.font, device));
}

// Puts `text` together from pieces: each character alone, or a stretch of
// characters that shape together (a kerned pair) laid out as one. Between
// pieces the characters keep their advances side by side, so each piece
// sits where a layout of the whole line puts it. False where a piece is not
// one run of the font the characters come from, or the text starts or ends
// with a space (which a laid-out line does not count in its width).
bool Compose(const QString &text, FontTexts &kept, QPaintDevice *device, Composed &line)
{
    LabelGlyphs &glyphs = *kept.glyphs;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    const qsizetype size = text.size();
    for (qsizetype first = 0; first < size;) {
        qsizetype end = first + 1;
        while (
            end < size && !glyphs.PairKeepsAdvances(text[end - 1].unicode(), text[end].unicode()))
            ++end;
        qreal advance = 0;
        qreal height = 0;
        if (end - first == 1) {
            const LabelGlyphs::Glyph glyph = glyphs.GlyphOf(text[first].unicode());
            if (!glyph.usable)
                return false;
            line.indexes.append(glyph.index);
            line.positions.append(QPointF(line.width, 0) + glyph.offset);
            advance = glyph.advance;
            height = glyph.height;
        } else {
            // Copied before the next piece is laid out and kept.
            const Laid &laid = LaidFor(text.mid(first, end - first), kept, device);
            if (laid.runs.size() != 1 || !glyphs.RawFont()
                || !(laid.runs[0].rawFont() == *glyphs.RawFont()))
                return false;
            line.indexes.append(laid.runs[0].glyphIndexes());
            for (const QPointF &position : laid.runs[0].positions())
                line.positions.append(QPointF(line.width, 0) + position);
            advance = laid.advance;
            height = laid.height;
        }
        if (first > 0 && height != line.height)
            return false;
        line.height = height;
        line.width += advance;
        first = end;
    }
    return glyphs.RawFont().has_value();
}

// Where drawText puts a line `width` wide and `height` high in `rect`, and
// the box it takes there.
struct Placed
{
    QPointF origin;
    QRectF box;
};

// Where a line `extent` wide starts in `rect`, from its left edge.
qreal LeftOf(const QRectF &rect, int flags, qreal extent)
{
    if ((flags & Qt::AlignRight) != 0)
        return rect.width() - extent;
    return (flags & Qt::AlignHCenter) != 0 ? (rect.width() - extent) / 2 : 0;
}

qreal TopOf(const QRectF &rect, int flags, qreal height)
{
    return (flags & Qt::AlignVCenter) != 0 ? (rect.height() - height) / 2 : 0;
}

// What a text position becomes in the layout's fixed point.
qreal FixedPoint(qreal value)
{
    return static_cast<int>(value * 64) / 64.0;
}

Placed Place(const QRectF &rect, int flags, qreal advance, qreal width, qreal height)
{
    return {LineOrigin(rect, flags, advance, height),
        QRectF(rect.x() + LeftOf(rect, flags, width), rect.y() + TopOf(rect, flags, height), width,
            height)};
}

// Draws what `draw` lays down at the origin, clipped to `rect` where the
// text's box leaves it, as drawText clips.
template <typename Draw>
QRectF DrawPlaced(QPainter &painter, const QRectF &rect, const Placed &placed, Draw draw)
{
    const bool clip = !rect.contains(placed.box);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    draw(placed.origin);
    if (clip)
        painter.restore();
    return placed.box;
}

bool Suits(const QPainter &painter, int flags, const QString &text)
{
    const QPaintEngine *engine = painter.paintEngine();
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    const int vertical = flags & Qt::AlignVertical_Mask;
    const int others = flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    return engine != nullptr && engine->type() == QPaintEngine::Raster
        && painter.device() != nullptr && !text.isEmpty() && others == 0
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight
            || horizontal == Qt::AlignHCenter)
        && (vertical == Qt::AlignTop || vertical == Qt::AlignVCenter)
        && !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator)
        && !text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('\t'));
}

} // namespace

QPointF LineOrigin(const QRectF &rect, int flags, qreal advance, qreal height)
{
    return {FixedPoint(rect.x() + LeftOf(rect, flags, advance)),
        FixedPoint(rect.y() + TopOf(rect, flags, height))};
}

QRectF DrawLaidText(
    QPainter &painter, const QRectF &rect, int flags, const QString &text, Qt::TextElideMode elide)
{
    QRectF drawn;
    const auto elided = [&] {
        return QFontMetricsF(painter.font(), painter.device())
            .elidedText(text, elide, rect.width());
    };
    if (!Suits(painter, flags, text)) {
        painter.drawText(rect, flags, elide == Qt::ElideNone ? text : elided(), &drawn);
        return drawn;
    }
    FontTexts &kept = TextsFor(painter.font(), painter.device());
    Composed line;
    const bool composed = Compose(text, kept, painter.device(), line);
    const qreal width = composed ? line.width : LaidFor(text, kept, painter.device()).width;
    if (elide != Qt::ElideNone && width > rect.width())
        return DrawLaidText(painter, rect, flags, elided());
    if (composed) {
        const Placed placed = Place(rect, flags, line.width, line.width, line.height);
        return DrawPlaced(painter, rect, placed, [&](const QPointF &origin) {
            for (QPointF &position : line.positions)
                position += origin;
            QGlyphRun run;
            run.setRawFont(*kept.glyphs->RawFont());
            run.setGlyphIndexes(line.indexes);
            run.setPositions(line.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        });
    }
    const Laid &laid = LaidFor(text, kept, painter.device());
    if (laid.runs.isEmpty()) {
        painter.drawText(rect, flags, text, &drawn);
        return drawn;
    }
    const Placed placed = Place(rect, flags, laid.advance, laid.width, laid.height);
    return DrawPlaced(painter, rect, placed, [&](const QPointF &origin) {
        for (const QGlyphRun &run : laid.runs)
            painter.drawGlyphRun(origin, run);
    });
}

} // namespace veltar::plot
