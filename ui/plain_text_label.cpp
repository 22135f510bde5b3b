/*
 * Makes a QLabel that paints its single line itself from cached glyphs whenever its settings
 * allow, and otherwise leaves the paint to QLabel and counts that. paintEvent checks
 * CanPaintItself. PaintGlyphs then gets or rebuilds the shared glyph cache through Glyphs, lays
 * out the text and draws one glyph run at the aligned origin.
 */
#include "plain_text_label.h"

#include "label_glyphs.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>

namespace veltar {

PlainTextLabel::PlainTextLabel(QWidget *parent)
    : QLabel(parent)
{
    // Plain text is one of the conditions CanPaintItself requires, so it is set from the start.
    setTextFormat(Qt::PlainText);
}

PlainTextLabel::~PlainTextLabel() = default;

void PlainTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Dropping the cache makes Glyphs fetch a matching one at the next paint.
        glyphs_.reset();
    }
    QLabel::changeEvent(event);
}

bool PlainTextLabel::CanPaintItself() const
{
    const Qt::Alignment align = alignment();
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    // Every condition must hold. A label with a margin of 2, or one centred horizontally, is
    // always painted by QLabel.
    return textFormat() == Qt::PlainText && !wordWrap() && pixmap().isNull()
        && frameShape() == QFrame::NoFrame && margin() == 0 && isEnabled()
        && layoutDirection() == Qt::LeftToRight && buddy() == nullptr
        && (align & Qt::AlignVertical_Mask) == Qt::AlignVCenter
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
        && textInteractionFlags() == Qt::LinksAccessibleByMouse;
}

plot::LabelGlyphs &PlainTextLabel::Glyphs()
{
    // The font and the screen's resolution can change without an event this
    // label sees (a window moved to another screen): checked at each paint.
    if (!glyphs_ || plot::LabelGlyphs::KeyOf(font(), *this) != glyphs_->Identity())
        glyphs_ = plot::LabelGlyphs::For(font(), *this);
    return *glyphs_;
}

bool PlainTextLabel::PaintGlyphs()
{
    plot::LabelGlyphs &glyphs = Glyphs();
    plot::LabelGlyphs::Line line;
    if (!glyphs.LayOutLine(text(), line))
        return false;
    // A line with no glyphs, such as an empty text, paints nothing and still counts as painted, so
    // QLabel is not asked.
    if (line.indexes.empty())
        return true;
    const QPointF origin
        = plot::LabelGlyphs::Origin(line, contentsRect(), (alignment() & Qt::AlignRight) != 0);
    QList<QPointF> positions;
    positions.reserve(static_cast<qsizetype>(line.positions.size()));
    for (const QPointF &position : line.positions)
        positions.push_back(position + origin);
    QGlyphRun run;
    run.setRawFont(*glyphs.RawFont());
    run.setGlyphIndexes(QList<quint32>(line.indexes.begin(), line.indexes.end()));
    run.setPositions(positions);
    QPainter painter(this);
    // Keeps the painter's pen width but takes the label's foreground-role brush from the palette,
    // so the text colour follows the palette as in QLabel.
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

void PlainTextLabel::paintEvent(QPaintEvent *event)
{
    if (CanPaintItself() && PaintGlyphs())
        return;
    // Counts only the paints handed to QLabel.
    ++fallbacks_;
    QLabel::paintEvent(event);
}

} // namespace veltar
