#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window first appears: at the stored position when the
// whole window frame, placed there, lies on one of the screens; otherwise
// centred on the desktop that all screens span, each coordinate rounded
// toward zero and raised to 0 when negative.
QPoint FirstPlacement(QPoint stored, QSize frame, const QList<QRect> &screens);
