#include "laid_text.h"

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
// Fonts kept texts for (a chart's font and its bold title).
constexpr std::size_t MaxFontsKept = 8;

struct Laid
{
    QList<QGlyphRun> runs;
    qreal width = 0; // the line's natural width
    qreal advance = 0; // its advance, spaces at the end included
    qreal height = 0; // its ascent and descent
};

struct FontTexts
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    QHash<QString, Laid> texts;
};

// What a text position becomes in the layout's fixed point (1/64 of a
// pixel), which drops what lies below that step.
qreal FixedPoint(qreal value)
{
    return static_cast<int>(value * 64) / 64.0;
}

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

const Laid &LaidFor(const QString &text, const QFont &font, QPaintDevice *device)
{
    thread_local std::vector<std::unique_ptr<FontTexts>> fonts;
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    FontTexts *kept = nullptr;
    for (const std::unique_ptr<FontTexts> &known : fonts) {
        if (known->dpiX == dpiX && known->dpiY == dpiY && known->font == font)
            kept = known.get();
    }
    if (kept == nullptr) {
        if (fonts.size() >= MaxFontsKept)
            fonts.clear();
        fonts.push_back(std::make_unique<FontTexts>(FontTexts {font, dpiX, dpiY, {}}));
        kept = fonts.back().get();
    }
    const auto known = kept->texts.constFind(text);
    if (known != kept->texts.constEnd())
        return *known;
    if (kept->texts.size() >= MaxTextsKept)
        kept->texts.clear();
    return *kept->texts.insert(text, LayOut(text, font, device));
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

QRectF DrawLaidText(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    QRectF drawn;
    if (!Suits(painter, flags, text)) {
        painter.drawText(rect, flags, text, &drawn);
        return drawn;
    }
    const Laid &laid = LaidFor(text, painter.font(), painter.device());
    if (laid.runs.isEmpty()) {
        painter.drawText(rect, flags, text, &drawn);
        return drawn;
    }
    const qreal top = (flags & Qt::AlignVCenter) != 0 ? (rect.height() - laid.height) / 2 : 0;
    qreal left = 0;
    if ((flags & Qt::AlignRight) != 0)
        left = rect.width() - laid.advance;
    else if ((flags & Qt::AlignHCenter) != 0)
        left = (rect.width() - laid.advance) / 2;
    // The text's own box: one that leaves the rect is clipped to it.
    qreal boxLeft = 0;
    if ((flags & Qt::AlignRight) != 0)
        boxLeft = rect.width() - laid.width;
    else if ((flags & Qt::AlignHCenter) != 0)
        boxLeft = (rect.width() - laid.width) / 2;
    const QRectF box(rect.x() + boxLeft, rect.y() + top, laid.width, laid.height);
    const bool clip = !rect.contains(box);
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    const QPointF origin(FixedPoint(rect.x() + left), FixedPoint(rect.y() + top));
    for (const QGlyphRun &run : laid.runs)
        painter.drawGlyphRun(origin, run);
    if (clip)
        painter.restore();
    return box;
}

} // namespace veltar::plot
