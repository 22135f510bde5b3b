#pragma once

// Colours and proportions of the chart: a light background for reports.

#include <QColor>

namespace veltar::plot::style {

inline QColor Background()
{
    return QColor(0xff, 0xff, 0xff);
}
inline QColor PlotBackground()
{
    return QColor(0xfc, 0xfc, 0xfd);
}
inline QColor Frame()
{
    return QColor(0x55, 0x55, 0x5a);
}
inline QColor Grid()
{
    return QColor(0xe2, 0xe4, 0xe8);
}
inline QColor Text()
{
    return QColor(0x1a, 0x1a, 0x1e);
}
inline QColor Note()
{
    return QColor(0x80, 0x80, 0x88);
}
inline QColor Channel1()
{
    return QColor(0x1f, 0x5f, 0xbf);
}
inline QColor Channel2()
{
    return QColor(0xc0, 0x39, 0x2b);
}
inline QColor Temperature()
{
    return QColor(0x1e, 0x84, 0x49);
}

// The font's pixel size for a chart of this many pixels on its shorter side.
inline int FontPixelSize(double shorterSide)
{
    const double size = shorterSide / 60.0;
    return size < 12 ? 12 : size > 18 ? 18 : static_cast<int>(size + 0.5);
}

} // namespace veltar::plot::style
