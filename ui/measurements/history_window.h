#pragma once

#include "history_settings.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace veltar {

class ChartCursors;
class CodeHistogram;
class CursorReadout;
class HistoryChart;
class LiveSpectra;
class NoiseSpectraPlots;
class NoiseTable;
class OperatorDialogs;
class RecentReadings;
class RowRing;
class SteadyLabelBox;

// The history window: the live chart of the kept rows, the noise figures
// and code histograms of the newest readings, and the state of a recording.
// Not modal; it only reads the rows and readings its owner keeps, and is
// told when they change.
class HistoryWindow final : public QWidget
{
    Q_OBJECT

public:
    HistoryWindow(const RowRing &rows, RecentReadings &readings, OperatorDialogs &dialogs,
        QWidget *parent = nullptr);
    ~HistoryWindow() override;

    // A row has been kept (and its readings taken); `restarted`: a
    // configuration change started the figures anew.
    void RowAdded(bool restarted);
    // Everything again from the rows and readings (after a reset, on showing).
    void Refresh();

    // On the screen and not minimized: only then is it told of each row; a
    // window minimized for days does no work for rows nobody sees.
    bool ShowsRows() const { return isVisible() && !isMinimized(); }

    void SetTitle(const QString &title);
    void SetShowTemperature(bool show);

    // The recording's file, rows and time, shown while it runs.
    void ShowRecording(const QString &path, long long rows, std::chrono::seconds elapsed);
    void HideRecording();

    // The settings the window applies and gives back (geometry, span, N).
    void Apply(const HistorySettings &settings);
    HistorySettings Settings() const;

    // The controls, named as their objectName.
    HistoryChart *Chart = nullptr;
    ChartCursors *Cursors = nullptr;
    CursorReadout *Readout = nullptr;
    QComboBox *SpanList = nullptr;
    QCheckBox *PauseBox = nullptr;
    QLabel *RowsLabel = nullptr;
    QComboBox *SamplesList = nullptr;
    QPushButton *ResetButton = nullptr;
    QLabel *SetNote = nullptr;
    NoiseTable *Figures = nullptr;
    CodeHistogram *Histogram1 = nullptr;
    CodeHistogram *Histogram2 = nullptr;
    NoiseSpectraPlots *SpectraPlots = nullptr;
    QLabel *RecordingLabel = nullptr;
    QPushButton *SaveImageButton = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *OpenButton = nullptr;

    // The two file commands; public for the menu-less paths in tests.
    void SaveImage();
    void ExportCsv();

Q_SIGNALS:
    // "Открыть запись..." (Ctrl+O): the operator wants to review a recording.
    void OpenRecordingAsked();
    // The window was minimized and is shown again: it should catch up.
    void Restored();

protected:
    void changeEvent(QEvent *event) override;

private:
    // True when the whole rectangle lies on one of the screens there are now.
    static bool LiesOnAScreen(const QRect &geometry);
    QWidget *BuildTopRow();
    QWidget *BuildFiguresRow();
    QWidget *BuildBottomRow();
    void SpanChosen(int index);
    void SamplesChosen(int index);
    void ResetClicked();
    void UpdateFigures();
    // While both cursors stand their rows' figures replace the newest N's.
    void CursorsChanged();
    // The Allan and spectrum plots of the current sets, when their figures
    // changed (always: shown again in any case), unless cursors stand.
    void UpdateSpectra(bool always);
    void UpdateRowsLabel();
    void UpdateChartDescription();
    std::optional<QString> AskTarget(
        const QString &title, const QString &suggested, const QString &filter);

    const RowRing &rows_;
    RecentReadings &readings_;
    OperatorDialogs &dialogs_;
    std::unique_ptr<LiveSpectra> spectra_;
    SteadyLabelBox *recordingBox_ = nullptr;
};

} // namespace veltar
