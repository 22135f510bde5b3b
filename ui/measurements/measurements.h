#pragma once

#include "history_settings.h"
#include "recent_readings.h"
#include "row_builder.h"
#include "row_ring.h"
#include "settings_location.h"
#include "tick_outcome.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class TForm1;

namespace veltar {

class HistoryWindow;
class OperatorDialogs;
class RecordingSession;

// What the program adds beside the main window for keeping readings: the
// menu "&Измерения", the rows kept in memory, the history window and the
// recording to a file. It listens to the main window's poll cycle and only
// adds to the window: a menu before Help and, while recording, a mark in
// the status bar beside the status line, which keeps its own texts.
class Measurements final : public QObject, public TickObserver
{
    Q_OBJECT

public:
    // Reads the [History] settings from the file the main window read. The
    // main window must outlive this object.
    Measurements(TForm1 &form, SettingsLocation settings, OperatorDialogs &dialogs,
        std::size_t capacity = RowRing::DefaultCapacity);
    ~Measurements() override;

    // Every tick of the poll cycle: its row is kept, shown and recorded.
    void TickDone(const TickOutcome &tick) override;
    // Keeps a row as if a tick had made it (the figures and the window follow).
    void KeepRow(record::TickRow row);

    // What "Открыть запись..." of the history window does (the window's
    // parent is given); unset, the button does nothing.
    void SetOpenRecording(std::function<void(QWidget *)> open) { openRecording_ = std::move(open); }

    // The menu commands.
    void ShowHistory();
    void StartRecording();
    void StopRecording();

    // At start-up, once the main window is shown: the history window again
    // when it was open at the last exit.
    void RestoreWindow();
    // At exit, before the settings are saved: the recording ends and the
    // history window closes; its state is kept for SaveSettings.
    void Finish();
    // Writes the [History] section; false when the file could not be written.
    bool SaveSettings();

    bool Recording() const { return session_ != nullptr; }
    const RecordingSession *Session() const { return session_.get(); }
    HistoryWindow *Window() const { return window_.get(); }
    const RowRing &Rows() const { return rows_; }
    const RecentReadings &Readings() const { return readings_; }
    const HistorySettings &Settings() const { return settings_; }

    // The menu and its items, and the recording mark, named as their objectName.
    QMenu *Measurements1 = nullptr;
    QAction *History1 = nullptr;
    QAction *N3 = nullptr;
    QAction *StartRecording1 = nullptr;
    QAction *StopRecording1 = nullptr;
    QLabel *RecordingMark = nullptr;

private:
    void BuildMenu();
    void BuildMark();
    void EndRecording(const std::string &reason);
    void RecordingFailed();
    void ShowRecordingState();
    // The window shows the rows, figures and title as they are now.
    void CatchUpWindow();
    QWidget *DialogParent() const;
    // The identity and the time of the oldest row kept; made again only
    // when either changed (a date and time written out at every row would
    // cost a look at the time zone each time).
    QString ChartTitle();

    TForm1 &form_;
    SettingsLocation location_;
    OperatorDialogs &dialogs_;
    HistorySettings settings_;
    record::RowBuilder builder_;
    RowRing rows_;
    RecentReadings readings_;
    std::unique_ptr<HistoryWindow> window_;
    std::unique_ptr<RecordingSession> session_;
    std::string identity_; // the last identity a bring-up received
    bool identityReceived_ = false;
    // A configuration change started the figures anew while the window was hidden.
    bool pendingRestart_ = false;
    std::function<void(QWidget *)> openRecording_;
    struct TitleMadeFrom
    {
        bool identityReceived = false;
        std::string identity;
        std::optional<std::chrono::system_clock::time_point> oldest;

        bool operator==(const TitleMadeFrom &) const = default;
    };
    std::optional<TitleMadeFrom> titleMadeFrom_;
    QString title_;
};

} // namespace veltar
