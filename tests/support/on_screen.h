#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace veltar::testing {

// What a shown widget has on the screen, as its last repaints left it (a
// grab would paint it afresh).
inline QImage OnScreen(QWidget &widget)
{
    QWidget &window = *widget.window();
    const qreal ratio = window.devicePixelRatio();
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32)
        .copy(QRect(widget.mapTo(&window, QPoint(0, 0)) * ratio, widget.size() * ratio));
}

} // namespace veltar::testing
