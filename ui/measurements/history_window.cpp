/*
 * Builds and drives a non-modal window that shows the kept rows as a chart with two cursors, a
 * noise table, two code histograms, Allan and spectrum plots, and a recording status line.
 * RowAdded and Refresh push the current rows and readings into the chart, the figures, the
 * spectra, the row count label and the chart's accessible description, in that order. While the
 * cursors form a complete pair, CursorsChanged shows the figures and spectra of the rows between
 * them, and UpdateFigures and UpdateSpectra leave the table and plots alone. Apply and Settings
 * carry geometry, span and sample count in and out, and SaveImage and ExportCsv ask for a target
 * through the operator dialogs and report failures there.
 */
#include "history_window.h"

#include "atomic_file_writer.h"
#include "chart_cursors.h"
#include "code_histogram.h"
#include "csv_format.h"
#include "csv_writer.h"
#include "cursor_readout.h"
#include "history_chart.h"
#include "last_set_figures.h"
#include "live_spectra.h"
#include "noise_figures.h"
#include "noise_spectra_plots.h"
#include "noise_table.h"
#include "operator_dialogs.h"
#include "plain_text_label.h"
#include "readout_above_histograms.h"
#include "recent_readings.h"
#include "ring_cursor_rows.h"
#include "row_ring.h"
#include "save_painting.h"
#include "steady_label_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>

namespace veltar {

namespace {

// The spans in the order of SpanList's items, so a combo index maps straight to a span and back;
// Apply and Settings depend on that order matching the four item texts added in BuildTopRow.
const HistorySpan SpanItems[] = {
    HistorySpan::OneMinute,
    HistorySpan::TenMinutes,
    HistorySpan::OneHour,
    HistorySpan::Everything,
};

// Suggests a file in the user's documents folder, or the home folder when Qt reports none, named
// as stem, a local date-time stamp and the extension, joined by dashes and a dot.
QString DocumentsFile(const QString &stem, const QString &extension)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Second resolution: two suggestions made within the same second get the same name, and
    // AskTarget's replace confirmation covers that case.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(stem, stamp, extension));
}

// The user's locale, taken once: the chart's description is written at every row.
const QLocale &SystemLocale()
{
    // A function-local static is built once, on first use, so a later change of the system locale
    // is not picked up while the program runs.
    static const QLocale locale = QLocale::system();
    return locale;
}

// Text for one channel's value in the accessible description: a fixed word when the value is
// absent, otherwise the raw code as six upper-case hex digits, preceded by a fixed phrase at full
// scale or by the volts with six decimals in the user's locale; a code of 0x1a2b shows as
// 0x001A2B.
QString Volts(const record::ChannelValue &value)
{
    if (!value.present)
        return QStringLiteral("нет");
    const QString code = QStringLiteral("код 0x")
        + QStringLiteral("%1").arg(static_cast<unsigned>(value.code), 6, 16, QChar(u'0')).toUpper();
    if (value.fullScale)
        return QStringLiteral("за шкалой, ") + code;
    return SystemLocale().toString(value.volts, 'f', 6) + QStringLiteral(" В, ") + code;
}

} // namespace

HistoryWindow::HistoryWindow(
    const RowRing &rows, RecentReadings &readings, OperatorDialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , rows_(rows)
    , readings_(readings)
    , dialogs_(dialogs)
    , spectra_(std::make_unique<LiveSpectra>())
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("График и статистика"));
    setAccessibleName(windowTitle());
    Chart = new HistoryChart(rows_, this);
    // The view is read through the captured chart pointer at each call, so the cursors always see
    // the chart's current span and scroll; the cursor rows wrap the same ring the chart draws.
    Cursors = new ChartCursors(
        *Chart, [chart = Chart] { return chart->View(); }, std::make_unique<RingCursorRows>(rows_),
        this);
    connect(Cursors, &ChartCursors::Changed, this, &HistoryWindow::CursorsChanged);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildTopRow());
    layout->addWidget(Chart, 3);
    layout->addWidget(BuildFiguresRow(), 2);
    layout->addWidget(BuildBottomRow());
    // Mirrors the chart's own following state in the checkbox; setChecked does not emit clicked,
    // so this does not call back into the pause handler below.
    connect(Chart, &HistoryChart::FollowingChanged, this,
        [this](bool following) { PauseBox->setChecked(!following); });
    // Must follow the three Build steps, since it needs SpanList and SamplesList; with default
    // settings an unmatched span or sample count falls back to each list's second item.
    Apply(HistorySettings {});
    resize(1280, 800);
    Refresh();
    // Readout exists only after BuildFiguresRow, and Changed has not fired yet, so the readout is
    // filled once here.
    Readout->Show(Cursors->Pair(), Cursors->Rows());
}

HistoryWindow::~HistoryWindow() = default;

QWidget *HistoryWindow::BuildTopRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spanLabel = new QLabel(QStringLiteral("&Интервал:"), row);
    SpanList = new QComboBox(row);
    SpanList->setObjectName(QStringLiteral("SpanList"));
    SpanList->setAccessibleName(QStringLiteral("Интервал"));
    SpanList->addItems({QStringLiteral("1 мин"), QStringLiteral("10 мин"), QStringLiteral("1 ч"),
        QStringLiteral("Всё")});
    spanLabel->setBuddy(SpanList);
    PauseBox = new QCheckBox(QStringLiteral("&Пауза"), row);
    PauseBox->setObjectName(QStringLiteral("PauseBox"));
    PauseBox->setAccessibleName(QStringLiteral("Пауза"));
    RowsLabel = new PlainTextLabel(row);
    RowsLabel->setTextFormat(Qt::PlainText);
    RowsLabel->setObjectName(QStringLiteral("RowsLabel"));
    RowsLabel->setAccessibleName(QStringLiteral("Строк в памяти"));
    SaveImageButton = new QPushButton(QStringLiteral("Сохранить изо&бражение..."), row);
    SaveImageButton->setObjectName(QStringLiteral("SaveImageButton"));
    SaveImageButton->setAccessibleName(QStringLiteral("Сохранить изображение"));
    ExportButton = new QPushButton(QStringLiteral("&Экспорт CSV..."), row);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setAccessibleName(QStringLiteral("Экспорт CSV"));
    layout->addWidget(spanLabel);
    layout->addWidget(SpanList);
    layout->addWidget(PauseBox);
    // Its count changes at every row: the window is not laid out again for it.
    layout->addWidget(new SteadyLabelBox(RowsLabel, row), 1);
    layout->addWidget(SaveImageButton);
    layout->addWidget(ExportButton);

    // activated fires only on a user's choice, not on setCurrentIndex, which is why Apply sets the
    // chart's span itself.
    connect(SpanList, &QComboBox::activated, this, &HistoryWindow::SpanChosen);
    // clicked carries the new checked state: checked pauses the chart, unchecked makes it follow
    // the newest rows again.
    connect(PauseBox, &QCheckBox::clicked, this, [this](bool paused) {
        if (paused)
            Chart->Pause();
        else
            Chart->Follow();
        // The label's text notes the pause, so it is rewritten on every change.
        UpdateRowsLabel();
    });
    connect(SaveImageButton, &QPushButton::clicked, this, &HistoryWindow::SaveImage);
    connect(ExportButton, &QPushButton::clicked, this, &HistoryWindow::ExportCsv);
    return row;
}

QWidget *HistoryWindow::BuildFiguresRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    auto *samplesRow = new QHBoxLayout;
    auto *samplesLabel = new QLabel(QStringLiteral("&Число отсчётов:"), row);
    SamplesList = new QComboBox(row);
    SamplesList->setObjectName(QStringLiteral("SamplesList"));
    SamplesList->setAccessibleName(QStringLiteral("Число отсчётов для характеристик"));
    // Apply and Settings find the choice by its text and read it back with toULongLong, so these
    // texts must stay plain decimal numbers.
    for (const std::size_t n : HistorySampleChoices)
        SamplesList->addItem(QString::number(n));
    samplesLabel->setBuddy(SamplesList);
    ResetButton = new QPushButton(QStringLiteral("&Сбросить"), row);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    ResetButton->setAccessibleName(QStringLiteral("Сбросить"));
    samplesRow->addWidget(samplesLabel);
    samplesRow->addWidget(SamplesList);
    samplesRow->addWidget(ResetButton);
    samplesRow->addStretch(1);
    SetNote = new QLabel(row);
    SetNote->setObjectName(QStringLiteral("SetNote"));
    SetNote->setAccessibleName(QStringLiteral("Состояние наборов"));
    SetNote->setWordWrap(true);
    Figures = new NoiseTable(row);
    left->addLayout(samplesRow);
    left->addWidget(Figures);
    left->addWidget(SetNote);
    left->addStretch(1);

    Histogram1 = new CodeHistogram(QStringLiteral("Гистограмма кодов, канал 1"), row);
    Histogram1->setObjectName(QStringLiteral("Histogram1"));
    Histogram2 = new CodeHistogram(QStringLiteral("Гистограмма кодов, канал 2"), row);
    Histogram2->setObjectName(QStringLiteral("Histogram2"));
    SpectraPlots = new NoiseSpectraPlots(row);
    SpectraPlots->setObjectName(QStringLiteral("SpectraPlots"));
    layout->addLayout(left);
    // The cursors' readout above the histograms, where the table beside
    // them leaves room, so the window needs no more height than before.
    Readout = new CursorReadout(row);
    // The readout and histograms share the middle column; it and the spectra plots each take
    // stretch 2 beside the left column.
    layout->addLayout(ReadoutAboveHistograms(Readout, Histogram1, Histogram2), 2);
    layout->addWidget(SpectraPlots, 2);

    connect(SamplesList, &QComboBox::activated, this, &HistoryWindow::SamplesChosen);
    connect(ResetButton, &QPushButton::clicked, this, &HistoryWindow::ResetClicked);
    return row;
}

QWidget *HistoryWindow::BuildBottomRow()
{
    RecordingLabel = new PlainTextLabel(this);
    RecordingLabel->setObjectName(QStringLiteral("RecordingLabel"));
    RecordingLabel->setAccessibleName(QStringLiteral("Запись"));
    RecordingLabel->setTextFormat(Qt::PlainText);
    // Stays hidden, with its box, until ShowRecording gives it text.
    RecordingLabel->hide();
    // A recording from a file opens in a review window of its own.
    OpenButton = new QPushButton(QStringLiteral("Открыть запись..."), this);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setAccessibleName(QStringLiteral("Открыть запись"));
    OpenButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    OpenButton->setToolTip(QStringLiteral("Просмотр записи из файла (Ctrl+O)"));
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Its rows and time change every second: the window is not laid out again for them.
    recordingBox_ = new SteadyLabelBox(RecordingLabel, row);
    recordingBox_->hide();
    layout->addWidget(recordingBox_, 1);
    layout->addWidget(OpenButton);
    connect(OpenButton, &QPushButton::clicked, this, &HistoryWindow::OpenRecordingAsked);
    return row;
}

// A restart note stays in SetNote until another note replaces or clears it; the chart learns of
// the row first, then figures and histograms, spectra only if LiveSpectra finds them due, the row
// count and the description.
void HistoryWindow::RowAdded(bool restarted)
{
    if (restarted) {
        SetNote->setText(
            QStringLiteral("Конфигурация изменилась: характеристики и гистограммы начаты заново."));
    }
    Chart->RowsChanged();
    UpdateFigures();
    UpdateSpectra(false);
    UpdateRowsLabel();
    UpdateChartDescription();
}

// As RowAdded, but the chart is only repainted, not told of new rows, and the spectra plots are
// shown again even when their figures did not change.
void HistoryWindow::Refresh()
{
    Chart->update();
    UpdateFigures();
    UpdateSpectra(true);
    UpdateRowsLabel();
    UpdateChartDescription();
}

void HistoryWindow::SetTitle(const QString &title)
{
    Chart->SetTitle(title);
}

void HistoryWindow::SetShowTemperature(bool show)
{
    Chart->SetShowTemperature(show);
}

void HistoryWindow::ShowRecording(const QString &path, long long rows, std::chrono::seconds elapsed)
{
    // Hours are not padded or wrapped, minutes and seconds are padded to two digits: 3725 s shows
    // as 1:02:05, 90000 s as 25:00:00.
    const long long s = elapsed.count();
    RecordingLabel->setText(QStringLiteral("Запись: %1 — строк: %2, время %3:%4:%5")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(rows)
                                .arg(s / 3600)
                                .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                                .arg(s % 60, 2, 10, QChar(u'0')));
    RecordingLabel->show();
    recordingBox_->show();
}

// Hides the box as well as the label, so no empty space is left in the bottom row.
void HistoryWindow::HideRecording()
{
    recordingBox_->hide();
    RecordingLabel->hide();
    RecordingLabel->clear();
    // The next recording's file asks for its own room, as the label did alone.
    recordingBox_->Forget();
}

// Restored is emitted only when the window leaves the minimized state and is visible again, so the
// owner can catch up on rows it did not pass on; the base call keeps Qt's own handling.
void HistoryWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowMinimized) != 0 && ShowsRows())
            Q_EMIT Restored();
    }
    QWidget::changeEvent(event);
}

// The whole rectangle must fit inside a single screen: a window straddling two monitors counts as
// not lying on a screen.
bool HistoryWindow::LiesOnAScreen(const QRect &geometry)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
        [&](const QScreen *screen) { return screen->geometry().contains(geometry); });
}

void HistoryWindow::Apply(const HistorySettings &settings)
{
    // A null rectangle, as in default settings, leaves the current size and place untouched.
    if (!settings.geometry.isNull()) {
        resize(settings.geometry.size());
        // A place kept from a screen that is gone (a monitor unplugged, a
        // smaller display) would open the window where nobody sees it: there
        // the window system places it instead.
        if (LiesOnAScreen(settings.geometry))
            move(settings.geometry.topLeft());
    }
    // A span not in SpanItems falls back to index 1, the ten minute span; otherwise its position
    // in the list is the combo index.
    const auto span = std::find(std::begin(SpanItems), std::end(SpanItems), settings.span);
    const int spanIndex = span == std::end(SpanItems)
        ? 1
        : static_cast<int>(std::distance(std::begin(SpanItems), span));
    SpanList->setCurrentIndex(spanIndex);
    Chart->SetSpan(SpanSeconds(SpanItems[spanIndex]));
    // findText needs an exact match of the decimal text: a saved count not among the choices gives
    // -1, and the second choice is used instead.
    const int samplesIndex = SamplesList->findText(QString::number(settings.samples));
    SamplesList->setCurrentIndex(samplesIndex < 0 ? 1 : samplesIndex);
    // The readings take the count from the combo text, so they match what the list shows even
    // after the fallback.
    readings_.SetSamples(SamplesList->currentText().toULongLong());
    Refresh();
}

HistorySettings HistoryWindow::Settings() const
{
    HistorySettings settings;
    settings.geometry = QRect(pos(), size());
    // max guards against index -1 when no item is current, taking the first span then.
    settings.span = SpanItems[std::max(0, SpanList->currentIndex())];
    settings.samples = SamplesList->currentText().toULongLong();
    settings.open = isVisible();
    return settings;
}

// Indices outside SpanItems are ignored, so a combo with more items than spans cannot read past
// the array.
void HistoryWindow::SpanChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(SpanItems)))
        return;
    Chart->SetSpan(SpanSeconds(SpanItems[index]));
    UpdateRowsLabel();
}

// Only the readings' sample count and figures change; the spectra catch up at the next row or
// refresh.
void HistoryWindow::SamplesChosen(int index)
{
    if (index < 0)
        return;
    readings_.SetSamples(SamplesList->itemText(index).toULongLong());
    UpdateFigures();
}

// The note stays until the next restart, cursor change or reset; UpdateSpectra is not forced and
// shows the plots again only if LiveSpectra finds the reset readings due.
void HistoryWindow::ResetClicked()
{
    readings_.Reset();
    SetNote->setText(QStringLiteral("Наборы начаты заново."));
    UpdateFigures();
    UpdateSpectra(false);
}

// Without a complete cursor span the note is cleared and the table, histograms and plots return to
// the newest readings, the plots forced since they showed the cursor rows until now.
void HistoryWindow::CursorsChanged()
{
    Readout->Show(Cursors->Pair(), Cursors->Rows());
    const std::optional<record::RowSpan> span = Cursors->Span();
    if (!span) {
        SetNote->clear();
        UpdateFigures();
        UpdateSpectra(true);
        return;
    }
    // Figures of the rows between the cursors, computed from the ring each time the cursors move.
    const record::RunFigures figures = Cursors->Rows().Figures(*span);
    SpectraPlots->ShowSpectra(figures.ChannelSets());
    const LastSetFigures shown = LastSetsOf(figures, false);
    // The table shows the last set of each channel between the cursors, and its sample count is
    // the larger of the two channels' counts.
    Figures->Show(shown.channels[0], shown.channels[1], shown.temperature,
        std::max(shown.channels[0].count, shown.channels[1].count));
    SetNote->setText(QStringLiteral("Между курсорами: строк %1, наборов %2; показан последний "
                                    "набор каждого канала.")
                         .arg(span->Size())
                         .arg(shown.sets));
}

void HistoryWindow::UpdateFigures()
{
    // The table is left alone while both cursors stand, but the histograms always follow the
    // newest readings.
    if (!Cursors->Pair().Complete()) {
        Figures->Show(readings_.Figures(1), readings_.Figures(2), readings_.Temperature(),
            readings_.Samples());
    }
    CodeHistogram *const histograms[] = {Histogram1, Histogram2};
    for (int channel = 1; channel <= 2; ++channel) {
        std::vector<std::int32_t> codes = readings_.Codes(channel);
        // A channel without a key yet uses a default-constructed key's scale mode to sign its
        // codes.
        const std::uint8_t mode
            = readings_.Key(channel).value_or(record::ChannelSetKey {}).scaleMode;
        for (std::int32_t &code : codes)
            code = record::SignedCode(code, mode);
        histograms[channel - 1]->SetCodes(std::move(codes));
    }
}

// LiveSpectra is updated even while cursors stand, so its stored sets stay current; they are only
// shown once the cursors are gone, or when always asks for them.
void HistoryWindow::UpdateSpectra(bool always)
{
    const bool changed = spectra_->Update(readings_);
    if ((changed || always) && !Cursors->Pair().Complete())
        SpectraPlots->ShowSpectra(spectra_->Sets());
}

void HistoryWindow::UpdateRowsLabel()
{
    QString text = QStringLiteral("Строк в памяти: %1").arg(rows_.Size());
    // The ring keeps growing while paused, so the count includes rows the chart does not show yet.
    if (!Chart->Viewport().Following())
        text += QStringLiteral(" (пауза: новые строки не показаны, но сохраняются)");
    RowsLabel->setText(text);
}

// The accessible description reports the newest row's values, temperature when it has one, and its
// message when not empty.
void HistoryWindow::UpdateChartDescription()
{
    if (rows_.Empty()) {
        Chart->setAccessibleDescription(QStringLiteral("Нет данных"));
        return;
    }
    const record::TickRow &row = rows_.Newest();
    QString text = QStringLiteral("Последние значения: канал 1: %1; канал 2: %2")
                       .arg(Volts(row.channel1), Volts(row.channel2));
    if (row.hasTemperature) {
        text += QStringLiteral("; температура %1 °C")
                    .arg(SystemLocale().toString(static_cast<double>(row.temperature), 'f', 1));
    }
    if (!row.message.empty())
        text += QStringLiteral("; ") + QString::fromStdString(row.message);
    Chart->setAccessibleDescription(text);
}

// Gives nullopt when the operator cancels the file dialog or declines to replace an existing file.
std::optional<QString> HistoryWindow::AskTarget(
    const QString &title, const QString &suggested, const QString &filter)
{
    const std::optional<QString> path = dialogs_.AskSaveFile(this, title, suggested, filter);
    if (!path)
        return std::nullopt;
    if (QFileInfo::exists(*path) && !dialogs_.ConfirmReplace(this, *path))
        return std::nullopt;
    return path;
}

void HistoryWindow::SaveImage()
{
    const std::optional<QString> chosen = AskTarget(QStringLiteral("Сохранить изображение"),
        DocumentsFile(QStringLiteral("veltar-chart"), QStringLiteral("png")),
        QStringLiteral("Изображение PNG (*.png);;Рисунок SVG (*.svg)"));
    if (!chosen)
        return;
    QString path = *chosen;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix gets .png appended, so chart.jpg becomes chart.jpg.png and is saved as PNG
    // rather than renamed.
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg"))
        path += QStringLiteral(".png");
    // The chart as shown, and under it, as wide, the Allan and spectrum plots.
    const QSize chart = Chart->size();
    // At least the plots' minimum height, so squeezed plots still get readable room in the saved
    // image.
    const int plotsHeight
        = std::max(SpectraPlots->height(), SpectraPlots->minimumSizeHint().height());
    // Rows and view are taken once before painting, so the image shows one consistent state of the
    // ring and the chart's span.
    const plot::ChartRows rows = rows_.Runs();
    const plot::ChartView view = Chart->View();
    const auto paint = [&](QPainter &painter, const QRectF &area) {
        plot::PaintChart(painter, QRectF(area.topLeft(), QSizeF(chart)), rows, view);
        SpectraPlots->Paint(
            painter, QRectF(area.left(), area.top() + chart.height(), area.width(), plotsHeight));
    };
    // The picture is the chart's on-screen width, and the chart's height plus the plots' height
    // tall, with the plots stretched to the same width.
    const Result<void> saved = plot::SavePainting(
        path, QSize(chart.width(), chart.height() + plotsHeight), view.title, paint);
    if (!saved) {
        dialogs_.ShowError(this, QStringLiteral("Изображение не сохранено"),
            QStringLiteral("Не удаётся сохранить изображение\n%1\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(saved.Message())));
    }
}

// The rows kept in memory, in the recording format, elapsed counted from the
// first of them. Written to a temporary file and renamed, so a failure
// leaves no half file under the chosen name.
void HistoryWindow::ExportCsv()
{
    const std::optional<QString> chosen = AskTarget(QStringLiteral("Экспорт CSV"),
        DocumentsFile(QStringLiteral("veltar"), QStringLiteral("csv")),
        QStringLiteral("Таблица CSV (*.csv)"));
    if (!chosen)
        return;
    // The writer lives in its own scope, so it is destroyed before text is read below.
    std::ostringstream text;
    {
        const std::unique_ptr<record::CsvWriter> writer = record::CsvWriter::ToStream(text);
        const plot::ChartRows runs = rows_.Runs();
        // Elapsed times are shifted so the first kept row is at zero: with a first elapsed of
        // 120.5 s, a row at 121.5 s is written at 1 s.
        const double origin = runs.Empty() ? 0 : runs[0].elapsed;
        // The ring's rows come in two runs; writing first then second keeps their order.
        for (const auto &run : {runs.first, runs.second}) {
            // Each row is copied, so shifting its elapsed time leaves the ring untouched.
            for (record::TickRow row : run) {
                row.elapsed = row.elapsed - origin;
                writer->Write(row);
            }
        }
    }
    // A UTF-16 path keeps file names with non-Latin characters intact on every platform.
    const auto written
        = ReplaceFileContents(std::filesystem::path(chosen->toStdU16String()), text.view());
    if (!written) {
        dialogs_.ShowError(this, QStringLiteral("Экспорт не выполнен"),
            QStringLiteral("Не удаётся записать файл\n%1\n%2")
                .arg(QDir::toNativeSeparators(*chosen),
                    QString::fromLocal8Bit(written.Message().c_str())));
    }
}

} // namespace veltar
