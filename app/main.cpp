// The program entry `veltar`: the frame library and the settings file for
// this executable, then the whole program sequence of the window.
#include "settings_location.h"
#include "veltar_program.h"
#include "wsp32_frame_library.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    veltar::Wsp32FrameLibrary library;
    const auto executable = QCoreApplication::applicationFilePath().toStdString();
    return RunVeltar(app, library, veltar::LocateSettings(executable));
}
