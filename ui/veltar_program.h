#pragma once

#include "frame_library.h"
#include "settings_location.h"

#include <QString>
#include <QStringList>

#include <functional>

class QApplication;

namespace veltar {
class OperatorDialogs;
}

// Shows the one dialog of the program: an error box with a stop icon, the
// given title and text, and an OK button, returning when it is closed.
using ErrorBox = std::function<void(const QString &title, const QString &text)>;

// The platform's error box.
void ShowErrorBox(const QString &title, const QString &text);

// The text of the error box for a settings file that could not be written.
QString SettingsNotWrittenText(const QString &path);

// The whole program from start-up to shutdown: the title, the main window
// (which loads the settings and shows them), the hidden About box, the event
// loop until the main window is closed, then the final configuration write
// and the saving of the settings, with `errorBox` when the file could not be
// written. Beside the main window, the history window and recording ask the
// operator through `dialogs` (null: the platform's modal dialogs); a
// recording still running ends before the settings are saved. Returns the
// exit code, 0 whatever happened. Each of `files` (recordings) opens in a
// review window once the main window is shown.
int RunVeltar(QApplication &app, veltar::FrameLibrary &library,
    const veltar::SettingsLocation &settings, const ErrorBox &errorBox = ShowErrorBox,
    veltar::OperatorDialogs *dialogs = nullptr, const QStringList &files = {});
