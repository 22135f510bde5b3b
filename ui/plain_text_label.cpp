#include "plain_text_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace veltar {

namespace {

// What a text position becomes in the layout's fixed point (1/64 of a
// pixel), which drops what lies below that step.
qreal FixedPoint(qreal value)
{
    return static_cast<int>(value * 64) / 64.0;
}

// A one-line layout of text as the label's painter would lay it out.
struct LaidOut
{
    QList<QGlyphRun> runs;
    qreal advance = 0;
    qreal height = 0;
};

LaidOut LayOut(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    LaidOut laid;
    if (!line.isValid())
        return laid;
    laid.runs = layout.glyphRuns();
    laid.advance = line.horizontalAdvance();
    laid.height = line.ascent() + line.descent();
    return laid;
}

} // namespace

PlainTextLabel::PlainTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void PlainTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        glyphs_.clear();
        pairs_.clear();
        font_.reset();
    }
    QLabel::changeEvent(event);
}

bool PlainTextLabel::CanPaintItself() const
{
    const Qt::Alignment align = alignment();
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    return textFormat() == Qt::PlainText && !wordWrap() && pixmap().isNull()
        && frameShape() == QFrame::NoFrame && margin() == 0 && isEnabled()
        && layoutDirection() == Qt::LeftToRight && buddy() == nullptr
        && (align & Qt::AlignVertical_Mask) == Qt::AlignVCenter
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
        && textInteractionFlags() == Qt::LinksAccessibleByMouse;
}

const PlainTextLabel::Glyph &PlainTextLabel::GlyphOf(char16_t c)
{
    auto known = glyphs_.constFind(c);
    if (known != glyphs_.constEnd())
        return *known;
    Glyph glyph;
    // Control characters, surrogates and the scripts that shape their
    // letters together are never taken apart.
    const bool simple = c >= 0x20 && c < 0x0590 && !(c >= 0x0300 && c < 0x0370);
    const bool symbol = c >= 0x2000 && c < 0x2300;
    if (simple || symbol) {
        const LaidOut laid = LayOut(QString(QChar(c)), font(), this);
        if (laid.runs.size() == 1 && laid.runs[0].glyphIndexes().size() == 1
            && (!font_ || *font_ == laid.runs[0].rawFont())) {
            font_ = laid.runs[0].rawFont();
            glyph = {true, laid.runs[0].glyphIndexes()[0], laid.runs[0].positions()[0],
                laid.advance, laid.height};
        }
    }
    return *glyphs_.insert(c, glyph);
}

// Two neighbours laid out together give the same glyphs at the same
// distance as apart: no kerning, ligature or other shaping between them.
bool PlainTextLabel::PairKeepsAdvances(char16_t a, char16_t b)
{
    const std::uint32_t key = (std::uint32_t {a} << 16) | b;
    auto known = pairs_.constFind(key);
    if (known != pairs_.constEnd())
        return *known;
    const Glyph &first = GlyphOf(a);
    const Glyph &second = GlyphOf(b);
    const QChar pair[] = {QChar(a), QChar(b)};
    const LaidOut laid = LayOut(QString(pair, 2), font(), this);
    bool keeps = laid.runs.size() == 1 && font_ && laid.runs[0].rawFont() == *font_;
    if (keeps) {
        const QList<quint32> indexes = laid.runs[0].glyphIndexes();
        const QList<QPointF> positions = laid.runs[0].positions();
        keeps = indexes.size() == 2 && indexes[0] == first.index && indexes[1] == second.index
            && positions[0] == first.offset
            && positions[1] == QPointF(first.advance, 0) + second.offset
            && laid.advance == first.advance + second.advance;
    }
    return *pairs_.insert(key, keeps);
}

bool PlainTextLabel::PaintGlyphs()
{
    const QString shown = text();
    if (shown.isEmpty() || shown.front().isSpace() || shown.back().isSpace())
        return shown.isEmpty();
    std::vector<quint32> indexes;
    std::vector<QPointF> positions;
    indexes.reserve(static_cast<std::size_t>(shown.size()));
    positions.reserve(static_cast<std::size_t>(shown.size()));
    qreal x = 0;
    qreal height = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        const Glyph &glyph = GlyphOf(c);
        if (!glyph.usable || (i > 0 && !PairKeepsAdvances(shown[i - 1].unicode(), c)))
            return false;
        if (i > 0 && glyph.height != height)
            return false;
        height = glyph.height;
        indexes.push_back(glyph.index);
        positions.push_back(QPointF(x, 0) + glyph.offset);
        x += glyph.advance;
    }
    // Where QPainter::drawText puts one line in the label's contents.
    const QRect r = contentsRect();
    const qreal left = (alignment() & Qt::AlignRight) != 0 ? r.width() - x : 0;
    const QPointF origin(FixedPoint(r.x() + left), FixedPoint(r.y() + (r.height() - height) / 2));
    for (QPointF &position : positions)
        position += origin;
    QGlyphRun run;
    run.setRawFont(*font_);
    run.setGlyphIndexes(QList<quint32>(indexes.begin(), indexes.end()));
    run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

void PlainTextLabel::paintEvent(QPaintEvent *event)
{
    if (CanPaintItself() && PaintGlyphs())
        return;
    ++fallbacks_;
    QLabel::paintEvent(event);
}

} // namespace veltar
