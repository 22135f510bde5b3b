#include "veltar_program.h"

#include "About.h"
#include "app_icon.h"
#include "measurements.h"
#include "operator_dialogs.h"
#include "qt_translations.h"
#include "reviews.h"
#include "stop_signal_notifier.h"
#include "ui_texts.h"
#include "veltar_main.h"
#include "window_font.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include <memory>

namespace {

// The decimal separator of the user's locale, read once at start-up.
std::string DecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}

} // namespace

void ShowErrorBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

QString SettingsNotWrittenText(const QString &path)
{
    return QStringLiteral("Не удаётся записать файл настроек\n%1").arg(path);
}

int RunVeltar(QApplication &app, veltar::FrameLibrary &library,
    const veltar::SettingsLocation &settings, const ErrorBox &errorBox,
    veltar::OperatorDialogs *dialogs, const QStringList &files)
{
    // The application title is the main window's caption and the error box's
    // title. It is not set as Qt's display name, which the window system would
    // append to every other caption ("О программе — VELTAR-2T").
    QApplication::setWindowIcon(VeltarIcon());
    // The toolkit's own texts in Russian too, where Qt's translations are
    // installed.
    InstallQtTranslations(app);

    // The link to the unit lives as long as the program; the window shows
    // and drives it.
    veltar::LinkSession link(library, DecimalSeparator());
    auto form = std::make_unique<TForm1>(link, settings);
    auto about = std::make_unique<TFormAbout>(form.get());
    about->setFont(WindowFont()); // a dialog does not inherit its parent's font
    form->SetAboutBox(about.get());
    // The history window and recording, beside the main window.
    veltar::ModalDialogs modalDialogs;
    auto measurements = std::make_unique<veltar::Measurements>(
        *form, settings, dialogs != nullptr ? *dialogs : modalDialogs);
    // Recordings reviewed from their files, in windows of their own.
    auto reviews = std::make_unique<veltar::Reviews>(
        dialogs != nullptr ? *dialogs : static_cast<veltar::OperatorDialogs &>(modalDialogs));
    measurements->SetOpenRecording([&reviews](QWidget *parent) { reviews->AskAndOpen(parent); });
    QObject::connect(form.get(), &TForm1::Closed, &app, &QCoreApplication::quit);
    // SIGTERM, SIGINT and SIGHUP close the window as its close button does.
    const StopSignalNotifier stopSignals(*form);
    form->show();
    measurements->RestoreWindow();
    for (const QString &file : files)
        reviews->Open(file);
    QApplication::exec();

    // Shutdown: a recording ends and the history window closes; the About box
    // goes, then the main window is hidden, the configuration is written to
    // the unit and the settings are saved, the history window's after the
    // main window's. The port is left open: it goes with the process.
    measurements->Finish();
    reviews.reset();
    form->SetAboutBox(nullptr);
    about.reset();
    form->hide();
    bool saved = form->FormDestroy();
    saved = saved && measurements->SaveSettings();
    const QString path = QString::fromStdU16String(form->SettingsPath().u16string());
    measurements.reset();
    form.reset();
    if (!saved)
        errorBox(ApplicationTitle(), SettingsNotWrittenText(path));
    return 0;
}
