// The parts of the history window that keep and select data: the ring of
// rows, the newest readings behind the figures, the chart's stretch of time
// and the histogram's bins.
#include "chart_viewport.h"
#include "code_histogram.h"
#include "recent_readings.h"
#include "row_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using veltar::ChartViewport;
using veltar::RecentReadings;
using veltar::RowRing;
using veltar::record::TickRow;

TickRow Row(double elapsed, std::int32_t code1 = 0x400000, std::int32_t code2 = 0x200000)
{
    TickRow row;
    row.elapsed = elapsed;
    row.channel1 = {true, false, code1, code1 * 1e-7};
    row.channel2 = {true, false, code2, code2 * 1e-7};
    return row;
}

std::vector<double> Elapsed(const RowRing &ring)
{
    std::vector<double> values;
    const auto runs = ring.Runs();
    for (std::size_t i = 0; i < runs.Size(); ++i)
        values.push_back(runs[i].elapsed);
    return values;
}

TEST(RowRing, KeepsTheNewestRowsOldestFirstInTwoRuns)
{
    const struct
    {
        int appended;
        std::vector<double> kept;
        std::size_t firstRun;
    } cases[] = {
        {0, {}, 0},
        {2, {0, 1}, 2},
        {3, {0, 1, 2}, 3},
        {4, {1, 2, 3}, 2}, // wrapped once: [1, 2] then [3]
        {6, {3, 4, 5}, 3}, // wrapped exactly twice: one run again
        {7, {4, 5, 6}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appended);
        RowRing ring(3);
        for (int i = 0; i < c.appended; ++i)
            ring.Append(Row(i));
        EXPECT_EQ(Elapsed(ring), c.kept);
        EXPECT_EQ(ring.Runs().first.size(), c.firstRun);
        EXPECT_EQ(ring.Appended(), c.appended);
        if (!ring.Empty()) {
            EXPECT_EQ(ring.Oldest().elapsed, c.kept.front());
            EXPECT_EQ(ring.Newest().elapsed, c.kept.back());
        }
    }
}

// A day of ticks and more: the bound holds and the storage never moves
// (no reallocation, so it never grows past what was reserved at the start).
TEST(RowRing, ADayOfTicksAndMoreStaysWithinItsBound)
{
    RowRing ring;
    ASSERT_EQ(ring.Capacity(), 172'800U);
    ring.Append(Row(0));
    const TickRow *storage = ring.Runs().first.data();
    const std::size_t extra = 5'000;
    for (std::size_t i = 1; i < ring.Capacity() + extra; ++i)
        ring.Append(Row(static_cast<double>(i) * 0.5));
    EXPECT_EQ(ring.Size(), ring.Capacity());
    EXPECT_EQ(ring.Oldest().elapsed, static_cast<double>(extra) * 0.5);
    EXPECT_EQ(ring.Newest().elapsed, static_cast<double>(ring.Capacity() + extra - 1) * 0.5);
    const auto runs = ring.Runs();
    EXPECT_EQ(runs.Size(), ring.Capacity());
    EXPECT_EQ(runs.second.data(), storage);
    EXPECT_EQ(runs.first.data() + runs.first.size(), storage + ring.Capacity());
    // Time order across the seam.
    EXPECT_LT(runs.first.back().elapsed, runs.second.front().elapsed);
    ring.Clear();
    EXPECT_TRUE(ring.Empty());
}

TEST(RecentReadings, FiguresCoverTheNewestNInRangeReadingsAndCountFewer)
{
    RecentReadings readings;
    readings.SetSamples(64);
    // The first row settles (15 Hz: 200 ms), and is only counted.
    for (int i = 0; i < 10; ++i)
        readings.Add(Row(i, 0x400000 + (i % 2), 0x200000));
    EXPECT_EQ(readings.Figures(1).count, 9U);
    EXPECT_EQ(readings.Figures(1).settlingCount, 1U);
    EXPECT_EQ(readings.Codes(1).size(), 9U);
    for (int i = 10; i < 100; ++i)
        readings.Add(Row(i, 0x400000 + (i % 3), 0x200000));
    EXPECT_EQ(readings.Figures(1).count, 64U);
    EXPECT_EQ(readings.Figures(1).peakToPeakCodes, 2);
    EXPECT_EQ(readings.Figures(2).sigmaCodes, 0);
    EXPECT_EQ(readings.Figures(2).effectiveBits, 24);
    // A larger N shows what was kept beyond the smaller one.
    readings.SetSamples(1024);
    EXPECT_EQ(readings.Figures(1).count, 99U);
    // Never more than the bound, whatever arrives.
    for (int i = 100; i < 3000; ++i)
        readings.Add(Row(i));
    EXPECT_EQ(readings.Figures(1).count, RecentReadings::MaxSamples);
}

TEST(RecentReadings, FullScaleIsCountedApartAndMissingReadingsAreSkipped)
{
    RecentReadings readings;
    readings.Add(Row(0)); // settling
    TickRow full = Row(1);
    full.channel1 = {true, true, 0xFFFFFF, NAN};
    readings.Add(full);
    TickRow lost = Row(2);
    lost.channel1 = {};
    lost.channel2 = {};
    readings.Add(lost);
    readings.Add(Row(3));
    const auto figures = readings.Figures(1);
    EXPECT_EQ(figures.count, 1U);
    EXPECT_EQ(figures.fullScaleCount, 1U);
    EXPECT_EQ(figures.settlingCount, 1U);
    EXPECT_EQ(readings.Figures(2).count, 2U);
}

TEST(RecentReadings, AChangeOfTheRecordRestartsBothChannelsWhichSettleAgain)
{
    RecentReadings readings;
    EXPECT_FALSE(readings.Add(Row(0))); // the first row settles
    EXPECT_FALSE(readings.Add(Row(1)));
    EXPECT_EQ(readings.Figures(1).count, 1U);
    EXPECT_EQ(readings.Figures(1).settlingCount, 1U);
    // Any byte of the record, the output rate too, starts both channels
    // anew; at 7.5 Hz the rows within 400 ms settle.
    const auto slower = [](double elapsed) {
        TickRow row = Row(elapsed);
        row.config.Mode = veltar::ModeBit::Rate7_5Hz;
        return row;
    };
    EXPECT_TRUE(readings.Add(slower(2)));
    EXPECT_FALSE(readings.Add(slower(3)));
    for (const int channel : {1, 2}) {
        EXPECT_EQ(readings.Figures(channel).count, 1U);
        EXPECT_EQ(readings.Figures(channel).settlingCount, 1U);
    }
    // The row after a no_link row settles again: the bring-up wrote the record.
    TickRow lost = slower(4);
    lost.channel1 = {};
    lost.channel2 = {};
    lost.status = veltar::record::RowStatus::NoLink;
    EXPECT_FALSE(readings.Add(lost));
    readings.Add(slower(5));
    readings.Add(slower(5.3));
    readings.Add(slower(5.4));
    EXPECT_EQ(readings.Figures(1).count, 2U);
    EXPECT_EQ(readings.Figures(1).settlingCount, 3U);
    readings.Reset();
    EXPECT_EQ(readings.Figures(1).count, 0U);
    EXPECT_EQ(readings.Temperature().count, 0U);
}

TEST(ChartViewport, FollowsTheNewestRowsOverItsSpanOrEverything)
{
    ChartViewport viewport;
    viewport.SetSpan(60);
    EXPECT_EQ(viewport.Shown(0, 1000).from, 940);
    EXPECT_EQ(viewport.Shown(0, 1000).to, 1000);
    // A history younger than the span fills the width from its oldest row.
    EXPECT_EQ(viewport.Shown(5, 20).from, 5);
    EXPECT_EQ(viewport.Shown(5, 20).to, 20);
    EXPECT_EQ(viewport.Shown(5, 5).to, 5 + ChartViewport::MinimumWidth);
    viewport.SetSpan(0);
    EXPECT_EQ(viewport.Shown(10, 1000).from, 10);
    EXPECT_EQ(viewport.Shown(10, 1000).to, 1000);
    // Pausing keeps the stretch while rows go on arriving.
    viewport.Pause(10, 1000);
    EXPECT_FALSE(viewport.Following());
    EXPECT_EQ(viewport.Shown(10, 5000).to, 1000);
    viewport.Follow();
    EXPECT_EQ(viewport.Shown(10, 5000).to, 5000);
}

TEST(ChartViewport, ZoomKeepsThePointUnderThePointerAndPanMovesBackInTime)
{
    ChartViewport viewport;
    viewport.SetSpan(100);
    viewport.ZoomAt(0.25, 0.5, 0, 1000); // 900..1000, pivot 925
    EXPECT_FALSE(viewport.Following());
    auto shown = viewport.Shown(0, 1000);
    EXPECT_DOUBLE_EQ(shown.to - shown.from, 50);
    EXPECT_DOUBLE_EQ(shown.from + 0.25 * (shown.to - shown.from), 925);
    viewport.Pan(0.5, 0, 1000); // a drag to the right by half the width
    shown = viewport.Shown(0, 1000);
    EXPECT_DOUBLE_EQ(shown.from, 887.5);
    // Zooming in stops at the narrowest stretch, zooming out at a bound.
    for (int i = 0; i < 100; ++i)
        viewport.ZoomAt(0.5, 0.5, 0, 1000);
    shown = viewport.Shown(0, 1000);
    EXPECT_DOUBLE_EQ(shown.to - shown.from, ChartViewport::MinimumWidth);
    for (int i = 0; i < 100; ++i)
        viewport.ZoomAt(0.5, 2, 0, 1000);
    shown = viewport.Shown(0, 1000);
    EXPECT_DOUBLE_EQ(shown.to - shown.from, 2000);
}

TEST(CodeHistogram, CountsEachCodeOrBinsOfNeighbours)
{
    const std::vector<std::int32_t> codes {-3, -3, -2, 0, 4, 4, 4};
    auto bins = veltar::CodeHistogram::Count(codes, 100);
    EXPECT_EQ(bins.lowest, -3);
    EXPECT_EQ(bins.binWidth, 1);
    EXPECT_EQ(bins.counts, (std::vector<int> {2, 1, 0, 1, 0, 0, 0, 3}));
    bins = veltar::CodeHistogram::Count(codes, 3);
    EXPECT_EQ(bins.binWidth, 3);
    EXPECT_EQ(bins.counts, (std::vector<int> {3, 1, 3}));
    // The whole 24-bit range in a handful of bins, no overflow.
    bins = veltar::CodeHistogram::Count({-8388608, 8388607}, 4);
    EXPECT_EQ(bins.counts, (std::vector<int> {1, 0, 0, 1}));
    EXPECT_TRUE(veltar::CodeHistogram::Count({}, 10).counts.empty());
}

} // namespace
