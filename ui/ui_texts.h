#pragma once

#include <QString>

// The application title: the main window's caption, the taskbar button's
// text and the title of the error box.
inline QString ApplicationTitle()
{
    return QStringLiteral("VELTAR-2T");
}

// The main window's client area below the menu bar, status bar included.
inline constexpr int ClientWidth = 545;
inline constexpr int ClientHeight = 348;
