/*
 * Builds a top-level window that reviews one loaded recording. The constructor reads the sidecar
 * for the header, title and thermometer choice, creates the chart, the cursors and a span-figures
 * worker, and lays out the header, notes, chart and figures row. Each cursor change updates the
 * readout and asks the worker for the span between the cursors, or for the whole recording.
 * ShowFigures fills the table, histograms and spectra when the worker's Ready arrives, then emits
 * FiguresShown.
 */
#include "review_window.h"

#include "chart_cursors.h"
#include "code_histogram.h"
#include "cursor_readout.h"
#include "noise_spectra_plots.h"
#include "noise_table.h"
#include "readout_above_histograms.h"
#include "recording_cursor_rows.h"
#include "review_chart.h"
#include "sidecar_summary.h"
#include "span_figures_worker.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace veltar {

ReviewWindow::ReviewWindow(
    const QString &path, std::shared_ptr<const record::LoadedRecording> recording, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , path_(path)
    , recording_(std::move(recording))
{
    setObjectName(QStringLiteral("ReviewWindow"));
    // The window deletes itself on close; the recording is held through a shared pointer, so it
    // outlives the window while others still hold it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Запись %1").arg(QFileInfo(path).fileName()));
    setAccessibleName(windowTitle());
    const plot::SidecarSummary sidecar = plot::ReadSidecarSummary(path.toStdU16String());

    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setTextFormat(Qt::PlainText);
    // Without a sidecar the header says so; with a sidecar but an empty identity, it says the
    // device did not answer.
    HeaderLabel->setText(sidecar.found
            ? QStringLiteral("%1, начало %2")
                  .arg(sidecar.identity.isEmpty() ? QStringLiteral("устройство не ответило")
                                                  : sidecar.identity,
                      sidecar.start)
            : QStringLiteral("Файла описания (.json) рядом с записью нет"));
    NotesLabel = new QLabel(this);
    NotesLabel->setObjectName(QStringLiteral("NotesLabel"));
    NotesLabel->setTextFormat(Qt::PlainText);
    QStringList notes;
    for (const std::string &note : recording_->Notes())
        notes << QString::fromStdString(note);
    NotesLabel->setText(notes.join(u'\n'));
    // The notes label stays hidden when the recording has no notes.
    NotesLabel->setVisible(!notes.isEmpty());
    Chart = new ReviewChart(*recording_, this);
    Chart->SetTitle(plot::ChartTitleOf(sidecar));
    // The sidecar's thermometer choice, when present, decides; otherwise it depends on whether the
    // recording holds temperatures.
    Chart->SetShowTemperature(sidecar.thermometer.value_or(recording_->HasTemperature()));
    Worker = new SpanFiguresWorker(recording_, this);
    connect(Worker, &SpanFiguresWorker::Ready, this, &ReviewWindow::ShowFigures);
    // The cursors read the chart's current view through the lambda and the recording's rows
    // through RecordingCursorRows.
    Cursors = new ChartCursors(
        *Chart, [chart = Chart] { return chart->View(); },
        std::make_unique<RecordingCursorRows>(*recording_), this);
    connect(Cursors, &ChartCursors::Changed, this, &ReviewWindow::CursorsChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HeaderLabel);
    layout->addWidget(NotesLabel);
    // The chart and the figures row share the height 3 to 2.
    layout->addWidget(Chart, 3);
    layout->addWidget(BuildFiguresRow(), 2);
    resize(1280, 800);
    // Run once here, so the readout is filled and figures are requested before the operator
    // touches a cursor.
    CursorsChanged();
}

ReviewWindow::~ReviewWindow() = default;

QWidget *ReviewWindow::BuildFiguresRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *figuresColumn = new QVBoxLayout;
    SetNote = new QLabel(row);
    SetNote->setObjectName(QStringLiteral("SetNote"));
    SetNote->setTextFormat(Qt::PlainText);
    Figures = new NoiseTable(row);
    figuresColumn->addWidget(SetNote);
    figuresColumn->addWidget(Figures, 1);
    Histogram1 = new CodeHistogram(QStringLiteral("Канал 1, коды"), row);
    Histogram1->setObjectName(QStringLiteral("Histogram1"));
    Histogram2 = new CodeHistogram(QStringLiteral("Канал 2, коды"), row);
    Histogram2->setObjectName(QStringLiteral("Histogram2"));
    SpectraPlots = new NoiseSpectraPlots(row);
    SpectraPlots->setObjectName(QStringLiteral("SpectraPlots"));
    // The figures column, the readout with its histograms, and the spectra share the width 3 to 4
    // to 4.
    layout->addLayout(figuresColumn, 3);
    // The cursors' readout above the histograms, as in the history window.
    Readout = new CursorReadout(row);
    layout->addLayout(ReadoutAboveHistograms(Readout, Histogram1, Histogram2), 4);
    layout->addWidget(SpectraPlots, 4);
    return row;
}

void ReviewWindow::CursorsChanged()
{
    Readout->Show(Cursors->Pair(), Cursors->Rows());
    const std::optional<record::RowSpan> span = Cursors->Span();
    // Set before ShowSpan, so the note's "between cursors" prefix matches the span just requested.
    betweenCursors_ = span.has_value();
    // With no span between the cursors, a recording of 5000 rows asks for rows 0 to 5000.
    ShowSpan(span.value_or(record::RowSpan {0, recording_->Size()}));
}

void ReviewWindow::ShowSpan(record::RowSpan span)
{
    Worker->Request(span);
    // The figures on show stay until the new ones come, said to be old.
    ShowNote(QStringLiteral("Строк: %1. Показатели вычисляются…").arg(span.Size()));
}

void ReviewWindow::ShowNote(const QString &text)
{
    // The prefix follows betweenCursors_ as last set by CursorsChanged.
    SetNote->setText(betweenCursors_ ? QStringLiteral("Между курсорами. ") + text : text);
}

bool ReviewWindow::FiguresPending() const
{
    return Worker->Pending();
}

void ReviewWindow::ShowFigures(std::shared_ptr<const ReviewSpanFigures> shown)
{
    const auto &[channel1, channel2] = shown->lastSets;
    // The count given is the larger of the two channels' last-set counts.
    Figures->Show(channel1, channel2, shown->temperature, std::max(channel1.count, channel2.count));
    // The row count comes from shown->span, the span these figures were computed for.
    ShowNote(QStringLiteral("Строк: %1. Наборов: %2; показан последний набор каждого канала.")
                 .arg(shown->span.Size())
                 .arg(shown->sets.size()));
    Histogram1->SetCodes(shown->codes[0]);
    Histogram2->SetCodes(shown->codes[1]);
    // The spectra are given every set in the span, not only each channel's last one.
    SpectraPlots->ShowSpectra(shown->sets);
    Q_EMIT FiguresShown();
}

} // namespace veltar
