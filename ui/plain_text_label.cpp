#include "plain_text_label.h"

#include "label_glyphs.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>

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

} // namespace

PlainTextLabel::PlainTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

PlainTextLabel::~PlainTextLabel() = default;

void PlainTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        glyphs_.reset();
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

LabelGlyphs &PlainTextLabel::Glyphs()
{
    // The font and the screen's resolution can change without an event this
    // label sees (a window moved to another screen): checked at each paint.
    if (!glyphs_ || LabelGlyphs::KeyOf(font(), *this) != glyphs_->Identity())
        glyphs_ = LabelGlyphs::For(font(), *this);
    return *glyphs_;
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
    LabelGlyphs &glyphs = Glyphs();
    qreal x = 0;
    qreal height = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        const LabelGlyphs::Glyph glyph = glyphs.GlyphOf(c);
        if (!glyph.usable || (i > 0 && !glyphs.PairKeepsAdvances(shown[i - 1].unicode(), c)))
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
    run.setRawFont(*glyphs.RawFont());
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
