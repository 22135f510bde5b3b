// The Allan deviation and noise density plots: the widget, the live figures
// behind the history window, the history window and its saved image, and a
// review window of a recorded file.
#include "csv_writer.h"
#include "gaussian_codes.h"
#include "history_chart.h"
#include "history_window.h"
#include "live_spectra.h"
#include "log_log_plot.h"
#include "noise_spectra_plots.h"
#include "recording_reader.h"
#include "review_figures.h"
#include "review_window.h"
#include "span_figures.h"
#include "test_measurements_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using veltar::LiveSpectra;
using veltar::NoiseSpectraPlots;
using veltar::RecentReadings;
namespace record = veltar::record;

// Codes around mid-scale on both channels, a reading every 100 ms.
record::TickRow Row(
    double elapsed, std::int32_t code1, std::int32_t code2, veltar::DeviceConfig config = {})
{
    record::TickRow row;
    // The timestamp is a zero time point plus the elapsed seconds rounded to whole milliseconds.
    // For example, 0.3 s gives 300 ms; rounding keeps a product that lands a hair off a whole
    // millisecond from being truncated.
    row.time = std::chrono::system_clock::time_point {}
        + std::chrono::milliseconds(std::llround(elapsed * 1000));
    row.elapsed = elapsed;
    row.config = config;
    // Each channel's value carries the raw code and its volts. The volts are the code made signed
    // under the scale mode of that channel's key, times the code step for the key's gain byte and
    // scale mode, so a config change changes the volts of the same code.
    const auto value = [&config](int channel, std::int32_t code) {
        const record::ChannelSetKey key = record::KeyOf(config, channel);
        return record::ChannelValue {true, false, code,
            record::SignedCode(code, key.scaleMode)
                * record::CodeStepVolts(key.gainByte, key.scaleMode)};
    };
    row.channel1 = value(1, code1);
    row.channel2 = value(2, code2);
    return row;
}

// Gives `count` rows 100 ms apart from `start`, all under `config`. The two channels draw from
// different seeds (`seed` and `seed` + 1), so they differ, while the same seed always gives the
// same rows.
std::vector<record::TickRow> NoisyRows(
    std::size_t count, double start = 0, veltar::DeviceConfig config = {}, std::uint64_t seed = 7)
{
    const std::vector<std::int32_t> one = GaussianCodes(count, 40, seed, 0x100000);
    const std::vector<std::int32_t> two = GaussianCodes(count, 3, seed + 1, 0x200000);
    std::vector<record::TickRow> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back(Row(start + 0.1 * static_cast<double>(i), one[i], two[i], config));
    return rows;
}

// The spectra of a set as the plots should draw them, one code step worth `scale`.
std::vector<QPointF> AllanPoints(const record::NoiseSpectra &spectra, double scale)
{
    // Only the deviation is scaled; τ stays in seconds. With `scale` = lsbVolts × 1e6 a code
    // becomes microvolts, matching the "мкВ" axis.
    std::vector<QPointF> points;
    for (const record::AllanPoint &p : spectra.allan)
        points.emplace_back(p.tauSeconds, p.deviationCodes * scale);
    return points;
}

std::vector<QPointF> DensityPoints(const record::NoiseSpectra &spectra, double scale)
{
    std::vector<QPointF> points;
    for (const record::DensityPoint &p : spectra.density)
        points.emplace_back(p.frequencyHz, p.densityCodes * scale);
    return points;
}

// Checks that the plots show `set` as channel `index` + 1's series.
void ExpectShown(const NoiseSpectraPlots &plots, std::size_t index,
    const record::ChannelSetFigures &set, bool volts = true)
{
    // The index goes into any failure message, so a mismatch tells which channel's series it was.
    SCOPED_TRACE(index);
    // Asserted first so the indexing below stays in range.
    ASSERT_GT(plots.Allan->Series().size(), index);
    ASSERT_GT(plots.Spectrum->Series().size(), index);
    // A NaN-free step of 1 for codes leaves the points in code units: the later ×1e6 and ×1e9 are
    // applied only for volts.
    const double step = volts ? set.figures.lsbVolts : 1;
    EXPECT_EQ(plots.Allan->Series()[index].name, QStringLiteral("Канал %1").arg(index + 1));
    EXPECT_EQ(
        plots.Allan->Series()[index].points, AllanPoints(set.spectra, step * (volts ? 1e6 : 1)));
    // Density is scaled by lsbVolts × 1e9, nanovolts per root hertz, to match the "нВ/√Гц" title.
    EXPECT_EQ(plots.Spectrum->Series()[index].points,
        DensityPoints(set.spectra, step * (volts ? 1e9 : 1)));
}

// Builds a set of `channel` from `codes` 0.1 s apart, its spectra computed by SpectraOf as the
// plots would receive them. Zero or one code gives a set whose spectra the last case of the plots
// test expects to be empty.
record::ChannelSetFigures SetOf(int channel, const std::vector<std::int32_t> &codes, double lsb)
{
    record::NoiseRun run;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        run.elapsed.push_back(0.1 * static_cast<double>(i));
        run.codes.push_back(codes[i]);
    }
    record::ChannelSetFigures set;
    set.key.channel = channel;
    set.figures.lsbVolts = lsb;
    set.spectra = record::SpectraOf(run);
    return set;
}

TEST(SpectraPlots, ShowEachChannelsLastSetInVoltsOrElseInCodes)
{
    NoiseSpectraPlots plots;
    plots.resize(640, 240);
    // Channel 1 appears twice. Only its last set, sets[2], should be drawn, and series come in
    // channel order, not in list order.
    const std::vector<record::ChannelSetFigures> sets = {
        SetOf(1, GaussianCodes(512, 100, 1), 3e-7), // an earlier set of channel 1
        SetOf(2, GaussianCodes(300, 5, 2), 2e-8),
        SetOf(1, GaussianCodes(1000, 20, 3), 3e-7),
    };
    // Without points on both figures, the comparisons below would pass on empty series.
    ASSERT_FALSE(sets[2].spectra.allan.empty());
    ASSERT_FALSE(sets[2].spectra.density.empty());
    plots.ShowSpectra(sets);
    ASSERT_EQ(plots.Allan->Series().size(), 2U);
    ExpectShown(plots, 0, sets[2]);
    ExpectShown(plots, 1, sets[1]);
    EXPECT_EQ(plots.Allan->View().yTitle, QStringLiteral("мкВ"));
    EXPECT_EQ(plots.Spectrum->View().yTitle, QStringLiteral("нВ/√Гц"));
    // A non-null grab at 640 × 240 shows the plots paint with these series.
    EXPECT_FALSE(plots.grab().isNull());

    // A recording of unknown scale: codes.
    std::vector<record::ChannelSetFigures> unscaled = {sets[2]};
    // A NaN step means the volts are not known, so both axes switch to codes.
    unscaled[0].figures.lsbVolts = std::numeric_limits<double>::quiet_NaN();
    plots.ShowSpectra(unscaled);
    ASSERT_EQ(plots.Allan->Series().size(), 1U);
    ExpectShown(plots, 0, unscaled[0], false);
    EXPECT_EQ(plots.Allan->View().yTitle, QStringLiteral("коды"));
    EXPECT_EQ(plots.Spectrum->View().yTitle, QStringLiteral("коды/√Гц"));

    // Nothing, or a set too short for either figure: empty plots that paint.
    plots.ShowSpectra({});
    EXPECT_TRUE(plots.Allan->Series().empty());
    EXPECT_TRUE(plots.Spectrum->Series().empty());
    EXPECT_FALSE(plots.grab().isNull());
    // A single code and no codes still give one series per channel, each with no points.
    plots.ShowSpectra({SetOf(1, {5}, 3e-7), SetOf(2, {}, 3e-7)});
    ASSERT_EQ(plots.Allan->Series().size(), 2U);
    EXPECT_TRUE(plots.Allan->Series()[0].points.empty());
    EXPECT_TRUE(plots.Spectrum->Series()[1].points.empty());
    EXPECT_FALSE(plots.grab().isNull());
}

// The figures of the readings after the set's settling rows, computed apart.
record::NoiseSpectra ExpectedSpectra(
    const std::vector<record::TickRow> &rows, std::size_t settling, int channel)
{
    // Drops the first `settling` rows, as the live figures do, and keeps each row's own elapsed
    // time. Codes are made signed under that row's mode.
    record::NoiseRun run;
    for (std::size_t i = settling; i < rows.size(); ++i) {
        run.elapsed.push_back(rows[i].elapsed);
        const record::ChannelValue &value = channel == 1 ? rows[i].channel1 : rows[i].channel2;
        run.codes.push_back(record::SignedCode(value.code, rows[i].config.Mode));
    }
    return record::SpectraOf(run);
}

TEST(LiveSpectraOfTheHistory, ComputeAgainOnlyWhenTheRunHasGrownEnough)
{
    RecentReadings readings;
    LiveSpectra live;
    // Empty readings give nothing to compute: Update reports no change and there are no sets.
    EXPECT_FALSE(live.Update(readings));
    EXPECT_TRUE(live.Sets().empty());

    const std::vector<record::TickRow> rows = NoisyRows(5200);
    std::size_t added = 0;
    // Advances the shared `added` cursor, so successive calls feed the rows that follow.
    const auto add = [&](std::size_t count) {
        for (std::size_t end = added + count; added < end; ++added)
            readings.Add(rows[added]);
    };
    add(300);
    ASSERT_TRUE(live.Update(readings));
    // Channel 1's settling count is used for both channels' expected spectra.
    const std::size_t settling = readings.Figures(1).settlingCount;
    EXPECT_GT(settling, 0U);
    std::vector<record::ChannelSetFigures> sets = live.Sets();
    ASSERT_EQ(sets.size(), 2U);
    const std::vector<record::TickRow> first(rows.begin(), rows.begin() + 300);
    // Scale 1 compares the raw code-unit spectra.
    EXPECT_EQ(AllanPoints(sets[0].spectra, 1), AllanPoints(ExpectedSpectra(first, settling, 1), 1));
    EXPECT_EQ(
        DensityPoints(sets[1].spectra, 1), DensityPoints(ExpectedSpectra(first, settling, 2), 1));
    // The rows use the default config, whose code step is CodeStepVolts(0, 0).
    EXPECT_EQ(sets[0].figures.lsbVolts, record::CodeStepVolts(0, 0));
    EXPECT_FALSE(live.Update(readings)); // nothing new

    // A young run: a few readings more (a 64th of it is fewer). A long one:
    // only a 64th more.
    ASSERT_LE(readings.SpectraRun(1).Size() / 64, LiveSpectra::MinimumGrowth);
    add(LiveSpectra::MinimumGrowth - 1);
    EXPECT_FALSE(live.Update(readings));
    add(1);
    EXPECT_TRUE(live.Update(readings));
    // The recomputed spectra cover the whole run as it now stands.
    EXPECT_EQ(live.Sets()[0].spectra.runLength, readings.SpectraRun(1).Size());
    add(5000 - added);
    EXPECT_TRUE(live.Update(readings));
    const std::size_t length = readings.SpectraRun(1).Size();
    // Past this length a 64th of the run exceeds MinimumGrowth, so the 64th becomes the threshold.
    ASSERT_GT(length / 64, LiveSpectra::MinimumGrowth);
    add(length / 64 - 1);
    EXPECT_FALSE(live.Update(readings));
    add(1);
    EXPECT_TRUE(live.Update(readings));
    EXPECT_EQ(live.Sets()[0].spectra.runLength, readings.SpectraRun(1).Size());

    // Sets started anew: at once.
    readings.Reset();
    EXPECT_TRUE(live.Update(readings));
    EXPECT_TRUE(live.Sets()[0].spectra.allan.empty());
}

using HistoryWindowSpectra = veltar::testing::MeasurementsTest;

TEST_F(HistoryWindowSpectra, ShowTheCurrentSetsAndAreSavedWithTheChart)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    window.resize(1280, 800);
    // Before any row is kept the plots have no series.
    EXPECT_TRUE(window.SpectraPlots->Allan->Series().empty());

    // Computed again once the run has grown by a few rows (a 64th of a
    // longer one): the plots show the run up to a row at most that far back.
    const std::vector<record::TickRow> rows = NoisyRows(400);
    // Rows go in one at a time, so the window's live spectra update as the run grows.
    for (const record::TickRow &row : rows)
        kept.KeepRow(row);
    const std::size_t settling = kept.Readings().Figures(1).settlingCount;
    const veltar::NoiseSpectraPlots &plots = *window.SpectraPlots;
    // The plots may lag by up to the growth threshold. For 400 rows that is max(MinimumGrowth, 400
    // / 64 = 6) rows.
    const std::size_t mostBehind = std::max(LiveSpectra::MinimumGrowth, rows.size() / 64);
    for (int channel = 1; channel <= 2; ++channel) {
        SCOPED_TRACE(channel);
        const auto index = static_cast<std::size_t>(channel - 1);
        ASSERT_GT(plots.Allan->Series().size(), index);
        std::optional<std::size_t> behind;
        // Tries the run with 0, 1, 2 … trailing rows dropped and records the first count whose
        // spectra match the plots exactly.
        for (std::size_t back = 0; back < mostBehind && !behind; ++back) {
            const std::vector<record::TickRow> shown(rows.begin(), rows.end() - back);
            const record::NoiseSpectra spectra = ExpectedSpectra(shown, settling, channel);
            const double step = record::CodeStepVolts(0, 0);
            if (plots.Allan->Series()[index].points == AllanPoints(spectra, step * 1e6)
                && plots.Spectrum->Series()[index].points == DensityPoints(spectra, step * 1e9))
                behind = back;
        }
        EXPECT_TRUE(behind.has_value());
    }

    const auto folder = IniPath().parent_path();
    const QString png = QString::fromStdString((folder / "chart.png").string());
    // The path queued here is the answer the save dialog gives to the next SaveImage.
    dialogs.files.push_back(png);
    window.SaveImage();
    // The saved PNG is the chart's width and the chart's height plus the plots' height, so it
    // holds both.
    EXPECT_EQ(
        QImage(png).size(), QSize(window.Chart->width(), window.Chart->height() + plots.height()));
    const QString svg = QString::fromStdString((folder / "chart.svg").string());
    dialogs.files.push_back(svg);
    // The second save takes the next queued name, the .svg one. Its text must name both plots by
    // their titles.
    window.SaveImage();
    const QString text = QString::fromStdString(TemporaryFolder::ReadBytes(folder / "chart.svg"));
    EXPECT_TRUE(text.contains(QStringLiteral("Девиация Аллана")));
    EXPECT_TRUE(text.contains(QStringLiteral("Плотность шума")));
    // Neither save reported an error through the dialogs.
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST(ReviewWindowSpectra, ShowEachChannelsLastSetOfARecordedFile)
{
    // Two sets: channel 1 at gain 1, then at gain 8.
    std::vector<record::TickRow> rows = NoisyRows(150);
    // The row comment above calls this config gain 8. A set of 250 rows follows, starting at 20 s,
    // after the first set's 150 rows end at 14.9 s.
    const veltar::DeviceConfig gain8 {0, 3, 0};
    for (const record::TickRow &row : NoisyRows(250, 20, gain8, 11))
        rows.push_back(row);
    std::ostringstream text;
    {
        // Scoped so the writer is destroyed before text.str() is read.
        const std::unique_ptr<record::CsvWriter> writer = record::CsvWriter::ToStream(text);
        for (const record::TickRow &row : rows)
            writer->Write(row);
    }
    TemporaryFolder folder;
    TemporaryFolder::WriteBytes(folder / "run.csv", text.str());
    // The rows go through the CSV file and back, so the window sees a recording as loaded from
    // disk.
    auto read = record::ReadRecordingFile(folder / "run.csv");
    ASSERT_TRUE(read.Ok());
    auto recording = std::make_shared<const record::LoadedRecording>(std::move(read).Value());

    veltar::ReviewWindow window(QString::fromStdString((folder / "run.csv").string()), recording);
    // The window's figures must be ready before its plots are compared.
    ASSERT_TRUE(veltar::testing::WaitForFigures(window));
    const std::vector<record::ChannelSetFigures> sets
        = record::SpanFigures(*recording, {0, recording->Size()}).ChannelSets();
    ASSERT_EQ(sets.size(), 4U);
    ASSERT_EQ(sets[2].key.gainByte, 3);
    // More than three Allan points keeps the comparison from resting on a trivially short curve.
    ASSERT_GT(sets[2].spectra.allan.size(), 3U);
    ExpectShown(*window.SpectraPlots, 0, sets[2]);
    ExpectShown(*window.SpectraPlots, 1, sets[3]);
    EXPECT_FALSE(window.grab().isNull());
}

} // namespace
