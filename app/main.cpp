// The program entry `veltar`: the frame library and the settings file for
// this executable, then the whole program sequence of the window.
#include "settings_location.h"
#include "veltar_program.h"
#include "wsp32_frame_library.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The toolkit is given the program's name alone, so that none of its own
    // options take effect. Every argument names a recording to review (the
    // desktop entry passes a file opened with the program); without one the
    // program starts as it always has.
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    QStringList recordings;
    for (int i = 1; i < argc; ++i)
        recordings << QString::fromLocal8Bit(argv[i]);
    veltar::Wsp32FrameLibrary library;
#ifdef _WIN32
    // Paths are UTF-16 on Windows; the installer lets the user choose the
    // folder, so only whether it can be written decides where settings go.
    const std::filesystem::path executable = QCoreApplication::applicationFilePath().toStdWString();
    const std::filesystem::path installFolder;
#else
    const auto executable = QCoreApplication::applicationFilePath().toStdString();
    // Installed in the folder the build installs programs to, the program
    // keeps its settings per user, whoever runs it.
    const std::filesystem::path installFolder = VELTAR_INSTALL_BINDIR;
#endif
    return RunVeltar(app, library, veltar::LocateSettings(executable, installFolder), ShowErrorBox,
        nullptr, recordings);
}
