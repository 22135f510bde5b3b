#pragma once

#include <QIcon>

// The program's icon, a curve plotted between two scales, in its 16 and 32
// pixel versions: for the application and the main window's title bar.
QIcon VeltarIcon();

// Makes the pictures built into the About box's library (":/icons/...",
// ":/images/logo.png") available. Safe to call any number of times; the icon
// and the About box call it themselves.
void RegisterVeltarPictures();
