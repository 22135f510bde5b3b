// The program entry `veltar`: the frame library and the settings file for
// this executable, then the whole program sequence of the window.
#include "settings_location.h"
#include "veltar_program.h"
#include "wsp32_frame_library.h"

#include <QApplication>

int main(int, char **argv)
{
    // The program reads no command line: the toolkit is given the program's
    // name alone, so that none of its own options take effect either.
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    veltar::Wsp32FrameLibrary library;
    const auto executable = QCoreApplication::applicationFilePath().toStdString();
    // Installed in the folder the build installs programs to, the program
    // keeps its settings per user, whoever runs it.
    return RunVeltar(app, library, veltar::LocateSettings(executable, VELTAR_INSTALL_BINDIR));
}
