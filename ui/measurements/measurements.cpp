/*
 * Connects the main window's poll cycle to the measurement features. Each finished tick goes
 * through TickDone, which keeps the bring-up identity, turns the tick into a row for the ring and
 * the recent readings, and passes it to any running recording session. The history window is made
 * on the first ShowHistory and is caught up only while it shows rows; pendingRestart_ carries a
 * restart of the figures over the time it is hidden. Each change to session_ is followed by
 * ShowRecordingState, so the menu items, the status-bar mark and the window agree. Finish runs at
 * exit before SaveSettings, so the window's settings are taken before it closes.
 */
#include "measurements.h"

#include "history_window.h"
#include "operator_dialogs.h"
#include "recording_session.h"
#include "veltar_main.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <utility>

#ifndef VELTAR_VERSION
// When the build gives no version, the sidecar records "0".
#define VELTAR_VERSION "0"
#endif

namespace veltar {

namespace {

std::string PortName(std::uint8_t port)
{
    // Port 0 gives an empty name and any other number n gives "COMn"; for example, 3 gives "COM3".
    return port == 0 ? std::string() : "COM" + std::to_string(port);
}

QString DefaultRecordingPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system reports no documents folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The local time to the second keeps the names of recordings started in different seconds
    // apart. Two starts in the same second suggest the same name, and the replace question then
    // covers it.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(folder).filePath(QStringLiteral("veltar-%1.csv").arg(stamp));
}

} // namespace

// settings_ is made from location_, which is declared before it, so the read path has already been
// moved in.
Measurements::Measurements(
    TForm1 &form, SettingsLocation settings, OperatorDialogs &dialogs, std::size_t capacity)
    : form_(form)
    , location_(std::move(settings))
    , dialogs_(dialogs)
    , settings_(LoadHistorySettings(location_.readPath))
    , rows_(capacity)
{
    // The recent readings use the sample count N from the stored settings.
    readings_.SetSamples(settings_.samples);
    BuildMenu();
    BuildMark();
    // Registered last, after the menu and the mark exist, because TickDone may reach them through
    // ShowRecordingState.
    form_.SetTickObserver(this);
}

Measurements::~Measurements()
{
    // Unregistered first, so no tick reaches an object that is partly destroyed.
    form_.SetTickObserver(nullptr);
    session_.reset(); // ends the recording as at exit, silently
    window_.reset();
    // The menu and the mark have the main window's widgets as parents. Deleting them here takes
    // them out of the main window, which outlives this object.
    delete Measurements1;
    delete RecordingMark;
}

void Measurements::BuildMenu()
{
    Measurements1 = new QMenu(QStringLiteral("&Измерения"), form_.MainMenu1);
    Measurements1->setObjectName(QStringLiteral("Measurements1"));
    // Inserted before the Help menu's action, so Help stays last in the menu bar.
    form_.MainMenu1->insertMenu(form_.Help1->menuAction(), Measurements1);

    History1 = Measurements1->addAction(QStringLiteral("&График и статистика..."));
    History1->setObjectName(QStringLiteral("History1"));
    History1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    N3 = Measurements1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    StartRecording1 = Measurements1->addAction(QStringLiteral("&Начать запись..."));
    StartRecording1->setObjectName(QStringLiteral("StartRecording1"));
    StartRecording1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    StopRecording1 = Measurements1->addAction(QStringLiteral("&Остановить запись"));
    StopRecording1->setObjectName(QStringLiteral("StopRecording1"));
    // Starts disabled; from then on ShowRecordingState keeps it in step with session_.
    StopRecording1->setEnabled(false);

    connect(History1, &QAction::triggered, this, &Measurements::ShowHistory);
    connect(StartRecording1, &QAction::triggered, this, &Measurements::StartRecording);
    connect(StopRecording1, &QAction::triggered, this, &Measurements::StopRecording);
}

// A mark beside the status line, shown only while recording; the status line
// keeps its place and its texts.
void Measurements::BuildMark()
{
    RecordingMark = new QLabel(QStringLiteral("● Запись"), form_.StatusBar);
    RecordingMark->setObjectName(QStringLiteral("RecordingMark"));
    RecordingMark->setAccessibleName(QStringLiteral("Идёт запись"));
    RecordingMark->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    // Stays hidden until a recording starts.
    RecordingMark->hide();
    form_.StatusBar->addPermanentWidget(RecordingMark);
}

void Measurements::TickDone(const TickOutcome &tick)
{
    // Only a bring-up tick that received an identity replaces it; every other tick keeps the last
    // one.
    if (tick.kind == TickOutcome::Kind::BringUp && tick.identityReceived) {
        identity_ = tick.identity;
        identityReceived_ = true;
    }
    // The builder may make no row for a tick, and then nothing is kept or shown.
    if (std::optional<record::TickRow> row = builder_.Build(tick))
        KeepRow(std::move(*row));
    if (session_ != nullptr) {
        // A false result means the session could not write; the recording is then ended at once.
        if (session_->Tick(tick))
            ShowRecordingState();
        else
            RecordingFailed();
    }
}

void Measurements::KeepRow(record::TickRow row)
{
    // Add reports whether the figures started anew, for example after a configuration change.
    const bool restarted = readings_.Add(row);
    rows_.Append(std::move(row));
    // Sticky until a catch-up hands it to the window, so a restart is not lost while the window is
    // hidden.
    pendingRestart_ = pendingRestart_ || restarted;
    // A hidden or minimized window catches up when it is shown again.
    if (window_ != nullptr && window_->ShowsRows())
        CatchUpWindow();
}

void Measurements::CatchUpWindow()
{
    window_->SetShowTemperature(form_.UseThermometer());
    window_->SetTitle(ChartTitle());
    // std::exchange hands the restart over once and clears it. The window restarts its figures
    // once, however many rows came in while it was hidden.
    window_->RowAdded(std::exchange(pendingRestart_, false));
}

void Measurements::ShowHistory()
{
    // The window is made once and kept for later calls.
    if (window_ == nullptr) {
        window_ = std::make_unique<HistoryWindow>(rows_, readings_, dialogs_);
        // The stored settings are applied before the window is first shown.
        window_->Apply(settings_);
        // The menu's commands and their shortcuts work from this window too.
        window_->addActions({History1, StartRecording1, StopRecording1});
        // openRecording_ is checked at the time of the click, so setting it after the window
        // exists still takes effect.
        connect(window_.get(), &HistoryWindow::OpenRecordingAsked, this, [this] {
            if (openRecording_)
                openRecording_(window_.get());
        });
        // A window restored from minimized catches up on the rows it skipped.
        connect(window_.get(), &HistoryWindow::Restored, this, &Measurements::CatchUpWindow);
        // A recording that is already running shows in a new window at once.
        ShowRecordingState();
    }
    window_->show();
    // Catches up on every call, also when an existing window was hidden.
    CatchUpWindow();
    window_->raise();
    window_->activateWindow();
}

void Measurements::RestoreWindow()
{
    if (settings_.open)
        ShowHistory();
}

void Measurements::StartRecording()
{
    // A second start during a recording does nothing.
    if (session_ != nullptr)
        return;
    QWidget *parent = DialogParent();
    const std::optional<QString> chosen
        = dialogs_.AskSaveFile(parent, QStringLiteral("Начать запись"), DefaultRecordingPath(),
            QStringLiteral("Таблица CSV (*.csv)"));
    // Cancelling leaves everything as it was.
    if (!chosen)
        return;
    const bool exists = QFileInfo::exists(*chosen);
    // The file dialog does not ask about replacing, so the question is asked here, once. `exists`
    // is then passed on to Start.
    if (exists && !dialogs_.ConfirmReplace(parent, *chosen))
        return;

    record::SidecarInfo info;
    info.program = "veltar";
    info.version = VELTAR_VERSION;
    info.port = PortName(form_.OpenPort());
    info.identityReceived = identityReceived_;
    info.identity = identity_;
    info.config = form_.Configuration();
    info.thermometer = form_.UseThermometer();
    // PollPeriod divided by 1000 gives seconds; for example, 500 gives 0.5.
    info.intervalSeconds = PollPeriod / 1000.0;
    Result<std::unique_ptr<RecordingSession>> started = RecordingSession::Start(
        std::filesystem::path(chosen->toStdU16String()), exists, std::move(info));
    if (started) {
        session_ = std::move(*started);
    } else {
        // On failure session_ stays null and the operator sees the session's message.
        dialogs_.ShowError(parent, QStringLiteral("Запись не начата"),
            QStringLiteral("Не удаётся начать запись в файл\n%1\n%2")
                .arg(QDir::toNativeSeparators(*chosen), QString::fromStdString(started.Message())));
    }
    // Runs on both outcomes, so the menu and the mark match session_.
    ShowRecordingState();
}

void Measurements::StopRecording()
{
    EndRecording("operator");
    ShowRecordingState();
}

// A file that could not be closed whole (its last rows or its sidecar not
// written) is told to the operator; the rows before stay in it.
void Measurements::EndRecording(const std::string &reason)
{
    if (session_ == nullptr)
        return;
    const Result<void> closed = session_->Stop(reason);
    // The path is read before the reset, because it comes from the session.
    const QString path = QString::fromStdU16String(session_->Path().u16string());
    session_.reset();
    // With reason "error", RecordingFailed tells the operator itself, so no second message is
    // shown.
    if (!closed && reason != "error") {
        dialogs_.ShowError(DialogParent(), QStringLiteral("Запись не закрыта"),
            QStringLiteral("Не удаётся закрыть запись\n%1\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(closed.Message())));
    }
}

// The recording stops at once, with every row written so far; the operator
// is told once the tick that failed has ended.
void Measurements::RecordingFailed()
{
    // The path and the row count are read before EndRecording destroys the session.
    const QString path = QString::fromStdU16String(session_->Path().u16string());
    const long long rows = session_->Rows();
    EndRecording("error");
    ShowRecordingState();
    // A zero timer opens the modal message after the failing tick has returned, not inside it. The
    // lambda captures the values, because the session is gone by then.
    QTimer::singleShot(0, this, [this, path, rows] {
        dialogs_.ShowError(DialogParent(), QStringLiteral("Запись остановлена"),
            QStringLiteral("Не удаётся записать файл\n%1\nЗапись остановлена; %2 строк записано "
                           "и сохранено в файле.")
                .arg(QDir::toNativeSeparators(path))
                .arg(rows));
    });
}

void Measurements::ShowRecordingState()
{
    const bool recording = session_ != nullptr;
    StartRecording1->setEnabled(!recording);
    StopRecording1->setEnabled(recording);
    RecordingMark->setVisible(recording);
    if (!recording) {
        RecordingMark->setToolTip(QString());
        if (window_ != nullptr)
            window_->HideRecording();
        return;
    }
    const QString path = QString::fromStdU16String(session_->Path().u16string());
    // The mark's tool tip gives the file path with the platform's separators.
    RecordingMark->setToolTip(QDir::toNativeSeparators(path));
    if (window_ != nullptr) {
        // Elapsed time is measured on the steady clock and cut down to whole seconds.
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::steady_clock::now() - session_->Started());
        window_->ShowRecording(path, session_->Rows(), elapsed);
    }
}

void Measurements::Finish()
{
    EndRecording("exit");
    ShowRecordingState();
    // No tick reaches this object after Finish.
    form_.SetTickObserver(nullptr);
    if (window_ != nullptr) {
        // The window's settings, its open state included, are taken before it closes. Without a
        // window, open is cleared so the next start does not restore one.
        settings_ = window_->Settings();
        window_->close();
    } else {
        settings_.open = false;
    }
}

bool Measurements::SaveSettings()
{
    // Only a visible window's state is taken. After Finish the window is closed, so the settings
    // Finish took are the ones written.
    if (window_ != nullptr && window_->isVisible())
        settings_ = window_->Settings();
    return SaveHistorySettings(location_.writePath, settings_);
}

QWidget *Measurements::DialogParent() const
{
    // Dialogs open over the history window only when it is visible and active; otherwise they open
    // over the main window.
    if (window_ != nullptr && window_->isVisible() && window_->isActiveWindow())
        return window_.get();
    return &form_;
}

QString Measurements::ChartTitle()
{
    // The key the title depends on: the identity and the time of the oldest row, if any row is
    // kept.
    TitleMadeFrom from {identityReceived_, identity_, std::nullopt};
    if (!rows_.Empty())
        from.oldest = rows_.Oldest().time;
    // An unchanged key returns the cached title without formatting.
    if (titleMadeFrom_ == from)
        return title_;
    // The identity's bytes are read as Latin-1, one character per byte.
    QString title = identityReceived_
        ? QString::fromLatin1(identity_.data(), static_cast<qsizetype>(identity_.size()))
        : QStringLiteral("VELTAR-2T");
    if (from.oldest) {
        // The oldest row's time is converted to milliseconds since the epoch and shown in local
        // time, to the second.
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
            from.oldest->time_since_epoch());
        title += QStringLiteral(", с ")
            + QDateTime::fromMSecsSinceEpoch(since.count())
                  .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    titleMadeFrom_ = std::move(from);
    title_ = title;
    return title;
}

} // namespace veltar
