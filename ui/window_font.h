#pragma once

#include <QFont>

// The font of both windows. The layout is drawn for an 11-pixel sans serif
// (8-point "MS Sans Serif" at 96 dpi) whose label widths the positions leave
// room for; Liberation Sans at 11 pixels matches those widths within a pixel,
// and a pixel size keeps them at any screen resolution.
inline QFont WindowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
