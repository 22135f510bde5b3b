// Cursors A and B on the charts of the review and history windows: real
// widgets on the offscreen platform, real mouse and key events, and the
// figures between the cursors against veltar-report's over the same rows.
#include "chart_cursors.h"
#include "csv_writer.h"
#include "cursor_readout.h"
#include "event_counter.h"
#include "fake_operator_dialogs.h"
#include "history_chart.h"
#include "history_window.h"
#include "json_text.h"
#include "last_set_figures.h"
#include "log_log_plot.h"
#include "noise_spectra_plots.h"
#include "noise_table.h"
#include "recent_readings.h"
#include "recording_reader.h"
#include "review_chart.h"
#include "review_figures.h"
#include "review_window.h"
#include "row_ring.h"
#include "shell_command.h"
#include "sidecar.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

using veltar::CursorPair;
using veltar::testing::FakeOperatorDialogs;
namespace record = veltar::record;

// 120 rows 0.1 s apart: one set at 15 Hz, a no_link row at row 50 (the
// bring-up writes the record again, so its next rows settle), channel 1's
// gain changed at row 80 (new sets), the temperature rising a tenth every
// 20 rows.
constexpr int RowCount = 120;
constexpr int NoLinkRow = 50;
constexpr int GainRow = 80;

record::TickRow MadeRow(int i)
{
    using namespace std::chrono;
    record::TickRow row;
    const std::int64_t ms = i * 100LL;
    row.time = system_clock::time_point(milliseconds(1'797'498'000'000LL + ms));
    row.elapsed = static_cast<double>(ms) / 1000.0;
    row.config.Gain1 = i >= GainRow ? 0x01 : 0x00;
    if (i == NoLinkRow) {
        row.status = record::RowStatus::NoLink;
        row.message = "Нет связи с устройством";
        return row;
    }
    const auto channel = [&](std::int32_t code, std::uint8_t gainByte) {
        record::ChannelValue value;
        value.present = true;
        value.code = code;
        value.volts = record::SignedCode(code, row.config.Mode)
            * record::CodeStepVolts(gainByte, row.config.Mode);
        return value;
    };
    row.channel1 = channel(0x200000 + (i * 37) % 11 + i / 4, row.config.Gain1);
    row.channel2 = channel(0xE00000 + (i * 53) % 17, row.config.Gain2);
    row.hasTemperature = true;
    row.temperature = static_cast<long double>(230 + i / 20) / 10;
    return row;
}

using veltar::testing::RunCommand;
using Finished = veltar::testing::CommandRun;

// veltar-report's "noise" over a span of a file.
QJsonObject ReportedNoise(const std::filesystem::path &file, double from, double to)
{
    const std::string command = std::string(VELTAR_REPORT_PATH) + " '" + file.string()
        + "' --json --from " + QString::number(from, 'f', 3).toStdString() + " --to "
        + QString::number(to, 'f', 3).toStdString() + " 2>/dev/null";
    const Finished report = RunCommand(command);
    EXPECT_EQ(report.status, 0) << command;
    return QJsonDocument::fromJson(QByteArray::fromStdString(report.out))
        .object()
        .value(QStringLiteral("noise"))
        .toObject();
}

// The same object made from the figures the cursors found.
QJsonObject NoiseOf(const record::RunFigures &figures)
{
    record::SidecarInfo info;
    info.channelFigures = figures.ChannelSets();
    info.temperatureFigures = figures.Temperature();
    record::JsonText json;
    json.Open("", '{');
    record::AppendNoiseJson(json, info);
    json.Close('}');
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.Finish()))
        .object()
        .value(QStringLiteral("noise"))
        .toObject();
}

// What the window's figure table shows against a table fed with `figures`.
void ExpectTableShows(const veltar::NoiseTable &table, const record::RunFigures &figures)
{
    const veltar::LastSetFigures shown = veltar::LastSetsOf(figures, false);
    veltar::NoiseTable expected;
    expected.Show(shown.channels[0], shown.channels[1], shown.temperature,
        std::max(shown.channels[0].count, shown.channels[1].count));
    for (int line = 0; line < veltar::NoiseTable::Lines; ++line) {
        for (int channel = 1; channel <= 2; ++channel)
            EXPECT_EQ(table.Cell(line, channel), expected.Cell(line, channel)) << line;
    }
    EXPECT_EQ(table.TemperatureText(), expected.TemperatureText());
}

// What the window's Allan and spectrum plots show against plots fed with
// the sets of `figures`.
void ExpectPlotsShow(const veltar::NoiseSpectraPlots &plots, const record::RunFigures &figures)
{
    veltar::NoiseSpectraPlots expected;
    expected.ShowSpectra(figures.ChannelSets());
    const std::pair<veltar::LogLogPlot *, veltar::LogLogPlot *> pairs[]
        = {{plots.Allan, expected.Allan}, {plots.Spectrum, expected.Spectrum}};
    for (const auto &[shown, wanted] : pairs) {
        ASSERT_EQ(shown->Series().size(), wanted->Series().size());
        for (std::size_t i = 0; i < shown->Series().size(); ++i)
            EXPECT_EQ(shown->Series()[i].points, wanted->Series()[i].points);
    }
}

// A chart's point at a time, halfway down its plots.
QPoint PointAt(const veltar::ChartCursors &cursors, double seconds)
{
    const QRectF plot = cursors.Axis().PlotArea();
    return QPointF(cursors.Axis().XAt(seconds), plot.center().y()).toPoint();
}

void Drag(QWidget *chart, QPoint from, QPoint to)
{
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, (from + to) / 2);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
}

class ReviewCursors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = folder.Path() / "run.csv";
        {
            std::ofstream out(file);
            const std::unique_ptr<record::CsvWriter> writer = record::CsvWriter::ToStream(out);
            for (int i = 0; i < RowCount; ++i)
                writer->Write(MadeRow(i));
        }
        veltar::Result<record::LoadedRecording> read = record::ReadRecordingFile(file);
        ASSERT_TRUE(read) << read.Message();
        recording = std::make_shared<const record::LoadedRecording>(std::move(*read));
        window = std::make_unique<veltar::ReviewWindow>(
            QString::fromStdString(file.string()), recording);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    veltar::ChartCursors &Cursors() { return *window->Cursors; }
    void ClickAt(double seconds)
    {
        QTest::mouseClick(window->Chart, Qt::LeftButton, {}, PointAt(Cursors(), seconds));
    }

    TemporaryFolder folder;
    std::filesystem::path file;
    std::shared_ptr<const record::LoadedRecording> recording;
    std::unique_ptr<veltar::ReviewWindow> window;
};

TEST_F(ReviewCursors, ClicksPlaceAThenBADragBothEscClears)
{
    ClickAt(2.0);
    EXPECT_EQ(Cursors().Pair().A(), 2.0);
    EXPECT_EQ(Cursors().Pair().B(), std::nullopt);
    EXPECT_TRUE(window->Readout->CursorAText->text().contains(QStringLiteral("A: ")));
    ClickAt(10.0);
    EXPECT_EQ(Cursors().Pair().A(), 2.0);
    EXPECT_EQ(Cursors().Pair().B(), 10.0);

    QTest::keyClick(window->Chart, Qt::Key_Escape);
    EXPECT_TRUE(Cursors().Pair().Empty());

    Drag(window->Chart, PointAt(Cursors(), 3.0), PointAt(Cursors(), 6.0));
    EXPECT_EQ(Cursors().Pair().A(), 3.0);
    EXPECT_EQ(Cursors().Pair().B(), 6.0);
    EXPECT_EQ(Cursors().Pair().Active(), CursorPair::Which::B);
    window->grab(); // the overlay paints over the chart without fault

    // A double-click is the chart's: the click before it leaves no cursor.
    QTest::keyClick(window->Chart, Qt::Key_Escape);
    ClickAt(5.0);
    QTest::mouseDClick(window->Chart, Qt::LeftButton, {}, PointAt(Cursors(), 5.0));
    EXPECT_TRUE(Cursors().Pair().Empty());
}

TEST_F(ReviewCursors, ArrowsMoveTheActiveCursorByOneRowTabSwaps)
{
    ClickAt(2.0);
    ClickAt(10.0);
    window->Chart->setFocus();
    QTest::keyClick(window->Chart, Qt::Key_Right);
    EXPECT_EQ(Cursors().Pair().B(), 10.1);
    QTest::keyClick(window->Chart, Qt::Key_Tab);
    EXPECT_EQ(Cursors().Pair().Active(), CursorPair::Which::A);
    EXPECT_TRUE(window->Chart->hasFocus()); // Tab swapped, the focus stayed
    QTest::keyClick(window->Chart, Qt::Key_Left);
    QTest::keyClick(window->Chart, Qt::Key_Left);
    EXPECT_EQ(Cursors().Pair().A(), 1.8);
    EXPECT_EQ(Cursors().Pair().B(), 10.1);
    QTest::keyClick(window->Chart, Qt::Key_Backtab);
    QTest::keyClick(window->Chart, Qt::Key_Right);
    EXPECT_EQ(Cursors().Pair().B(), 10.2);
    // Without cursors the keys are the chart's and the window's again.
    QTest::keyClick(window->Chart, Qt::Key_Escape);
    const auto shown = window->Chart->View();
    QTest::keyClick(window->Chart, Qt::Key_Plus);
    EXPECT_LT(window->Chart->View().to - window->Chart->View().from, shown.to - shown.from);
}

TEST_F(ReviewCursors, TheReadoutGivesTimesAndDifferences)
{
    // Rows 12 and 95: channel 1 across the gain change, a tenth of a degree apart.
    ClickAt(1.2);
    ClickAt(9.5);
    const QLocale locale = QLocale::system();
    const double v1a = recording->LineValue(12, 0);
    const double v1b = recording->LineValue(95, 0);
    const double v2a = recording->LineValue(12, 1);
    const double v2b = recording->LineValue(95, 1);
    const QString a = window->Readout->CursorAText->text();
    EXPECT_TRUE(
        a.contains(QStringLiteral("2026-12-17 ")) && a.contains(QStringLiteral(":01.200 UTC")))
        << a.toStdString();
    EXPECT_TRUE(a.contains(locale.toString(v1a, 'f', 9) + QStringLiteral(" В"))) << a.toStdString();
    EXPECT_TRUE(a.contains(locale.toString(23.0, 'f', 1) + QStringLiteral(" °C")));
    const QString delta = window->Readout->DeltaText->text();
    EXPECT_TRUE(delta.contains(
        QStringLiteral("Δt = +") + locale.toString(8.3, 'f', 3) + QStringLiteral(" с")))
        << delta.toStdString();
    EXPECT_TRUE(delta.contains(QStringLiteral("1/Δt = ") + locale.toString(1 / 8.3, 'g', 6)));
    const auto micro = [&](double volts) {
        return (volts >= 0 ? QStringLiteral("+") : QString()) + locale.toString(volts * 1e6, 'f', 3)
            + QStringLiteral(" мкВ");
    };
    EXPECT_TRUE(delta.contains(QStringLiteral("ΔV канал 1 = ") + micro(v1b - v1a)))
        << delta.toStdString();
    EXPECT_TRUE(delta.contains(QStringLiteral("ΔV канал 2 = ") + micro(v2b - v2a)));
    EXPECT_TRUE(delta.contains(QStringLiteral("Δ°C = +") + locale.toString(0.4, 'f', 1)));

    // On the no_link row a channel reads from the nearest row with a reading.
    QTest::keyClick(window->Chart, Qt::Key_Escape);
    ClickAt(5.0);
    EXPECT_TRUE(window->Readout->CursorAText->text().contains(
        locale.toString(recording->LineValue(49, 0), 'f', 9)));
}

TEST_F(ReviewCursors, TheFiguresBetweenTheCursorsAreVeltarReportsOverTheSpan)
{
    // From the middle of the first set, over the no_link row and the gain change.
    ClickAt(2.0);
    ClickAt(10.0);
    // Worked out in a worker: the window answers meanwhile.
    EXPECT_TRUE(window->FiguresPending());
    ASSERT_TRUE(veltar::testing::WaitForFigures(*window));
    const std::optional<record::RowSpan> span = Cursors().Span();
    ASSERT_TRUE(span);
    EXPECT_EQ(span->begin, 20U);
    EXPECT_EQ(span->end, 101U);
    const record::RunFigures figures = Cursors().Rows().Figures(*span);
    const QJsonObject noise = NoiseOf(figures);
    EXPECT_EQ(noise, ReportedNoise(file, 2.0, 10.0));
    // The first set's rows from 2.0 s on are past its settling: all counted.
    // Channel 1's first set: rows 20 to 79 but the no_link row and the two
    // settling after it (the set's own settling, before 2.0 s, is not in it).
    EXPECT_EQ(figures.ChannelSets().at(0).figures.count, 57U);
    EXPECT_EQ(figures.ChannelSets().at(0).figures.settlingCount, 2U);
    ExpectTableShows(*window->Figures, figures);
    ExpectPlotsShow(*window->SpectraPlots, figures);
    EXPECT_FALSE(window->SpectraPlots->Allan->Series().empty());
    EXPECT_TRUE(window->SetNote->text().startsWith(QStringLiteral("Между курсорами")));

    // Cleared, the whole recording's figures come back.
    QTest::keyClick(window->Chart, Qt::Key_Escape);
    ASSERT_TRUE(veltar::testing::WaitForFigures(*window));
    ExpectTableShows(*window->Figures, Cursors().Rows().Figures({0, recording->Size()}));
}

class HistoryCursors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < RowCount; ++i)
            Keep(MadeRow(i));
        window = std::make_unique<veltar::HistoryWindow>(ring, readings, dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void Keep(const record::TickRow &row)
    {
        readings.Add(row);
        ring.Append(row);
    }
    veltar::ChartCursors &Cursors() { return *window->Cursors; }
    void ClickAt(double seconds)
    {
        QTest::mouseClick(window->Chart, Qt::LeftButton, {}, PointAt(Cursors(), seconds));
    }

    TemporaryFolder folder;
    veltar::RowRing ring;
    veltar::RecentReadings readings;
    FakeOperatorDialogs dialogs;
    std::unique_ptr<veltar::HistoryWindow> window;
};

TEST_F(HistoryCursors, CursorsLeaveFollowingAloneAndTheirFiguresReplaceTheNewest)
{
    ASSERT_TRUE(window->Chart->Viewport().Following());
    ClickAt(2.0);
    Drag(window->Chart, PointAt(Cursors(), 2.0), PointAt(Cursors(), 10.0));
    EXPECT_EQ(Cursors().Pair().A(), 2.0);
    EXPECT_EQ(Cursors().Pair().B(), 10.0);
    window->Chart->setFocus();
    QTest::keyClick(window->Chart, Qt::Key_Left);
    EXPECT_EQ(Cursors().Pair().B(), 9.9);
    EXPECT_TRUE(window->Chart->Viewport().Following());
    EXPECT_FALSE(window->PauseBox->isChecked());

    // New rows move the chart on; the cursors stay on their rows and the
    // figures stay those between them.
    const record::RunFigures between = Cursors().Rows().Figures(*Cursors().Span());
    ExpectTableShows(*window->Figures, between);
    for (int i = RowCount; i < RowCount + 30; ++i) {
        Keep(MadeRow(i));
        window->RowAdded(false);
    }
    EXPECT_EQ(Cursors().Pair().A(), 2.0);
    ExpectTableShows(*window->Figures, between);
    ExpectPlotsShow(*window->SpectraPlots, between);

    // The same figures as veltar-report's over the rows exported.
    const std::filesystem::path exported = folder.Path() / "kept.csv";
    dialogs.files.push_back(QString::fromStdString(exported.string()));
    window->ExportCsv();
    EXPECT_EQ(NoiseOf(between), ReportedNoise(exported, 2.0, 9.9));

    // Cleared, the newest N's figures are back.
    QTest::keyClick(window->Chart, Qt::Key_Escape);
    veltar::NoiseTable newest;
    newest.Show(
        readings.Figures(1), readings.Figures(2), readings.Temperature(), readings.Samples());
    EXPECT_EQ(window->Figures->Cell(0, 1), newest.Cell(0, 1));
    EXPECT_EQ(window->Figures->Cell(2, 2), newest.Cell(2, 2));

    // The right button pans (and pauses), a double-click follows again.
    const QPoint middle = PointAt(Cursors(), 6.0);
    QTest::mousePress(window->Chart, Qt::RightButton, {}, middle);
    QTest::mouseMove(window->Chart, middle + QPoint(60, 0));
    QTest::mouseRelease(window->Chart, Qt::RightButton, {}, middle + QPoint(60, 0));
    EXPECT_FALSE(window->Chart->Viewport().Following());
    EXPECT_TRUE(window->PauseBox->isChecked());
    EXPECT_TRUE(Cursors().Pair().Empty());
    QTest::mouseDClick(window->Chart, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(window->Chart->Viewport().Following());
    EXPECT_TRUE(Cursors().Pair().Empty());
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

// What a shown widget has on the screen, as its last repaints left it (a
// grab would paint it afresh).
QImage OnScreen(QWidget &widget)
{
    QWidget &shown = *widget.window();
    const qreal ratio = shown.devicePixelRatio();
    return shown.screen()
        ->grabWindow(shown.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32)
        .copy(QRect(widget.mapTo(&shown, QPoint(0, 0)) * ratio, widget.size() * ratio));
}

QImage Fresh(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The overlay is hidden while no cursor stands, so new rows repaint the
// chart alone; it shows with the first cursor and goes with the last, and
// the chart on the screen is what a fresh paint of it gives all along.
TEST_F(HistoryCursors, TheOverlayShowsOnlyWhileACursorStands)
{
    auto *overlay = window->Chart->findChild<QWidget *>(QStringLiteral("CursorOverlay"));
    ASSERT_NE(overlay, nullptr);
    Settle();
    EXPECT_FALSE(overlay->isVisible());
    EventCounter overlayPaints(*overlay, QEvent::Paint);
    EventCounter chartPaints(*window->Chart, QEvent::Paint);
    for (int i = RowCount; i < RowCount + 3; ++i) {
        Keep(MadeRow(i));
        window->RowAdded(false);
        Settle();
    }
    EXPECT_GT(chartPaints.Count(), 0);
    EXPECT_EQ(overlayPaints.Count(), 0);
    const QImage without = OnScreen(*window->Chart);

    ClickAt(2.0);
    Settle();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_NE(OnScreen(*window->Chart), without) << "cursor A is drawn";
    EXPECT_EQ(OnScreen(*window->Chart), Fresh(*window->Chart));
    ClickAt(10.0);
    Settle();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(OnScreen(*window->Chart), Fresh(*window->Chart));

    QTest::keyClick(window->Chart, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(OnScreen(*window->Chart), without) << "nothing of the cursors is left";

    // A cursor that comes back after rows moved the chart on.
    Keep(MadeRow(RowCount + 3));
    window->RowAdded(false);
    ClickAt(5.0);
    Settle();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(OnScreen(*window->Chart), Fresh(*window->Chart));
}

} // namespace
