#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace veltar::plot {

// Draws one line of text where and as QPainter::drawText(rect, flags, text)
// draws it on a raster device, from a layout of that text kept for the
// painter's font: a chart paints the same time labels again and again as
// its picture moves on, and laying a text out costs more than drawing it.
// Anything but one unwrapped line aligned left, right or centred in the
// rect, and top or centred in it, goes to drawText itself, as does any
// device but an image or a widget. Gives the box the line takes, as
// drawText's bounding rectangle. With `elide`, a text wider than the rect
// is first elided as QFontMetricsF::elidedText does, and one that fits is
// not measured again.
// Where drawText puts the origin of one line `advance` wide and `height`
// high (its ascent and descent) in `rect`: aligned as `flags` say (left,
// right or centred; top or centred), on the layout's fixed point (1/64 of
// a pixel, which drops what lies below that step).
QPointF LineOrigin(const QRectF &rect, int flags, qreal advance, qreal height);

QRectF DrawLaidText(QPainter &painter, const QRectF &rect, int flags, const QString &text,
    Qt::TextElideMode elide = Qt::ElideNone);

} // namespace veltar::plot
