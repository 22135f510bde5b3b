#include "review_window.h"

#include "chart_cursors.h"
#include "code_histogram.h"
#include "cursor_readout.h"
#include "noise_spectra_plots.h"
#include "noise_table.h"
#include "recording_cursor_rows.h"
#include "review_chart.h"
#include "sidecar_summary.h"
#include "span_figures.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace veltar {

namespace {

// Histograms show at most this many codes: the newest of the set.
constexpr std::size_t MostCodes = 1 << 21;

// The last set of a channel among the figures, or empty figures.
record::NoiseFigures LastSet(const std::vector<record::ChannelSetFigures> &sets, int channel,
    std::optional<record::ChannelSetKey> &key)
{
    for (auto set = sets.rbegin(); set != sets.rend(); ++set) {
        if (set->key.channel == channel) {
            key = set->key;
            return set->figures;
        }
    }
    return {};
}

// The signed codes of a channel's readings in the span under `key`, newest last.
std::vector<std::int32_t> CodesOf(const record::LoadedRecording &recording, record::RowSpan span,
    int channel, const record::ChannelSetKey &key)
{
    std::vector<std::int32_t> codes;
    for (std::size_t i = span.end; i > span.begin && codes.size() < MostCodes; --i) {
        const std::size_t row = i - 1;
        if (!(record::KeyOf(recording.Config(row), channel) == key))
            continue;
        const record::ChannelValue value = recording.Channel(row, channel);
        if (value.present && !value.fullScale)
            codes.push_back(record::SignedCode(value.code, key.scaleMode));
    }
    std::reverse(codes.begin(), codes.end());
    return codes;
}

} // namespace

ReviewWindow::ReviewWindow(
    const QString &path, std::shared_ptr<const record::LoadedRecording> recording, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , path_(path)
    , recording_(std::move(recording))
{
    setObjectName(QStringLiteral("ReviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Запись %1").arg(QFileInfo(path).fileName()));
    setAccessibleName(windowTitle());
    const plot::SidecarSummary sidecar = plot::ReadSidecarSummary(path.toStdU16String());

    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setTextFormat(Qt::PlainText);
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
    NotesLabel->setVisible(!notes.isEmpty());
    Chart = new ReviewChart(*recording_, this);
    Chart->SetTitle(plot::ChartTitleOf(sidecar));
    Chart->SetShowTemperature(sidecar.thermometer.value_or(recording_->HasTemperature()));
    Cursors = new ChartCursors(
        *Chart, [chart = Chart] { return chart->View(); },
        std::make_unique<RecordingCursorRows>(*recording_), this);
    connect(Cursors, &ChartCursors::Changed, this, &ReviewWindow::CursorsChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HeaderLabel);
    layout->addWidget(NotesLabel);
    layout->addWidget(Chart, 3);
    layout->addWidget(BuildFiguresRow(), 2);
    resize(1280, 800);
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
    layout->addLayout(figuresColumn, 3);
    // The cursors' readout above the histograms, as in the history window.
    Readout = new CursorReadout(row);
    auto *right = new QVBoxLayout;
    auto *histograms = new QHBoxLayout;
    histograms->addWidget(Histogram1, 1);
    histograms->addWidget(Histogram2, 1);
    right->addWidget(Readout);
    right->addLayout(histograms, 1);
    layout->addLayout(right, 4);
    layout->addWidget(SpectraPlots, 4);
    return row;
}

void ReviewWindow::CursorsChanged()
{
    Readout->Show(Cursors->Pair(), Cursors->Rows());
    const std::optional<record::RowSpan> span = Cursors->Span();
    ShowSpan(span.value_or(record::RowSpan {0, recording_->Size()}));
    if (span)
        SetNote->setText(QStringLiteral("Между курсорами. ") + SetNote->text());
}

void ReviewWindow::ShowSpan(record::RowSpan span)
{
    const record::RunFigures figures = record::SpanFigures(*recording_, span);
    std::vector<record::ChannelSetFigures> sets = figures.ChannelSets();
    if (recording_->Source() == record::ConfigSource::Unknown)
        record::KeepCodesOnly(sets);
    std::optional<record::ChannelSetKey> key1;
    std::optional<record::ChannelSetKey> key2;
    const record::NoiseFigures channel1 = LastSet(sets, 1, key1);
    const record::NoiseFigures channel2 = LastSet(sets, 2, key2);
    Figures->Show(
        channel1, channel2, figures.Temperature(), std::max(channel1.count, channel2.count));
    SetNote->setText(
        QStringLiteral("Строк: %1. Наборов: %2; показан последний набор каждого канала.")
            .arg(span.Size())
            .arg(sets.size()));
    Histogram1->SetCodes(
        key1 ? CodesOf(*recording_, span, 1, *key1) : std::vector<std::int32_t> {});
    Histogram2->SetCodes(
        key2 ? CodesOf(*recording_, span, 2, *key2) : std::vector<std::int32_t> {});
    SpectraPlots->ShowSpectra(sets);
}

} // namespace veltar
