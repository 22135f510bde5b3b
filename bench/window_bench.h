#pragma once

// What the benchmarks of the window share: the platform it runs on and its
// settings file.

#include "settings_location.h"
#include "temporary_folder.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <string>

// Qt's offscreen platform, unless QT_QPA_PLATFORM names another (a display).
inline void UseOffscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the events for `seconds` in a loop of its own: QCoreApplication::quit
// would close every window of a QGuiApplication, so a stretch measured after
// a warm-up would run with the windows closed.
inline void RunEventLoopFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// A settings file in folder for the main window on COM<port> with the
// thermometer on or off, `more` (another section) after its own lines.
inline veltar::SettingsLocation WindowSettings(
    const TemporaryFolder &folder, int port, bool thermometer, const std::string &more = {})
{
    const std::filesystem::path file = folder / "veltar.ini";
    TemporaryFolder::WriteBytes(file,
        "[General]\r\nCOM port=" + std::to_string(port) + "\r\nUseT=" + (thermometer ? "1" : "0")
            + "\r\n" + more);
    return {file, file};
}

// The history at ten minutes.
inline constexpr const char *HistoryTenMinutes = "[History]\r\nSpan=1\r\n";
