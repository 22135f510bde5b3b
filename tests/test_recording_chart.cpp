/*
 * Checks that DecimateRecording, which builds column envelopes from a loaded recording, gives the
 * same envelopes as Decimate run over that recording's rows, for many column grids, and that a new
 * session breaks the line. MakeRecording writes CSV text in memory and reads it back through
 * RecordingReader. RowsOnTheAxis copies the rows with elapsed set to each row's axis seconds, so
 * both paths place the rows alike. ExpectSame then compares every used column of every envelope.
 */
#include "recording_envelopes.h"
#include "recording_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using veltar::plot::ColumnGrid;
using veltar::plot::Envelopes;

// Formats a code as 0x and six upper-case hex digits, the form the rows use.
std::string Hex(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", code);
    return text;
}

// A recording of `rows` rows at 15 Hz with gaps (not ok, no reading, full
// scale) scattered through it; from row `pauseAt` on, the rows come an hour
// later (a pause in one session: rows unevenly spread in time).
veltar::record::LoadedRecording MakeRecording(int rows, int pauseAt = -1)
{
    std::string text
        = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message\n";
    for (int i = 0; i < rows; ++i) {
        // Integer milliseconds at 15 rows a second: row 1 lands at 66 ms and row 15 at 1000 ms;
        // from pauseAt on, an hour is added, and the default of -1 adds nothing.
        const long long millis = i * 1000LL / 15 + (pauseAt >= 0 && i >= pauseAt ? 3'600'000 : 0);
        // Rows whose index mod 1013 is 1001 to 1012 are no_link, twelve in every 1013; one row in
        // 577 lacks channel 2, and one in 881 has channel 1 at full scale.
        const bool noLink = i % 1013 > 1000;
        const bool noChannel2 = i % 577 == 3;
        const bool fullScale = i % 881 == 7;
        char time[64];
        // Every row carries the same time_utc, so only elapsed_s moves the rows along.
        std::snprintf(time, sizeof time, "2026-12-17T00:00:00.000Z,%lld.%03lld,", millis / 1000,
            millis % 1000);
        text += time;
        if (noLink) {
            text += ",,,,,0x000000,no_link,x\n";
            continue;
        }
        // A full-scale row has empty volts and code 0x7FFFFF; otherwise channel 1 varies within
        // 5000 codes and drifts up by 300 codes every thousand rows.
        text += fullScale ? std::string(",0x7FFFFF,")
                          : "1.0,"
                + Hex(0x200000 + static_cast<int>((i * 7919LL) % 5000) + (i / 1000) * 300) + ",";
        text += noChannel2 ? std::string(",,")
                           : "1.0," + Hex(0x100000 + static_cast<int>((i * 104729LL) % 9000)) + ",";
        text += i % 50 == 0 ? "23.5" : "23.4";
        text += ",0x000000,ok,\n";
    }
    veltar::record::RecordingReader reader;
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only return from a
    // function that returns void.
    EXPECT_TRUE(reader.Feed(text));
    auto read = reader.Finish();
    EXPECT_TRUE(read) << read.Message();
    return std::move(read).Value();
}

// The recording's rows as the live chart takes them: each at its place on
// the time axis.
std::vector<veltar::record::TickRow> RowsOnTheAxis(const veltar::record::LoadedRecording &recording)
{
    std::vector<veltar::record::TickRow> rows;
    for (std::size_t i = 0; i < recording.Size(); ++i) {
        rows.push_back(recording.Row(i));
        // Decimate reads elapsed, so it is set to the axis position DecimateRecording uses; in
        // later sessions or after a pause that position differs from elapsed_s.
        rows.back().elapsed = recording.AxisSeconds(i);
    }
    return rows;
}

void ExpectSame(const Envelopes &a, const Envelopes &b)
{
    // Loops over a's quantities; for each, the column counts and the used flags must match, and
    // unused columns are not compared further.
    for (std::size_t q = 0; q < a.size(); ++q) {
        SCOPED_TRACE(q);
        ASSERT_EQ(a[q].columns.size(), b[q].columns.size());
        EXPECT_EQ(a[q].low, b[q].low);
        EXPECT_EQ(a[q].high, b[q].high);
        for (std::size_t c = 0; c < a[q].columns.size(); ++c) {
            const auto &x = a[q].columns[c];
            const auto &y = b[q].columns[c];
            ASSERT_EQ(x.used, y.used) << c;
            if (!x.used)
                continue;
            EXPECT_EQ(x.joined, y.joined) << c;
            EXPECT_EQ(x.min, y.min) << c;
            EXPECT_EQ(x.max, y.max) << c;
            EXPECT_EQ(x.first, y.first) << c;
            EXPECT_EQ(x.last, y.last) << c;
            EXPECT_EQ(x.firstTime, y.firstTime) << c;
            EXPECT_EQ(x.lastTime, y.lastTime) << c;
        }
    }
}

TEST(RecordingChart, TheSummaryGivesTheEnvelopesOfTheRows)
{
    const auto recording = MakeRecording(60000);
    const std::vector<veltar::record::TickRow> rows = RowsOnTheAxis(recording);
    veltar::plot::ChartRows chartRows;
    chartRows.first = rows;
    const double end = recording.AxisSeconds(recording.Size() - 1);
    // Each grid gives from, to and a column count: the whole span, a coarse 7 columns, an inner
    // window, a range wider than the data and very narrow ranges.
    const ColumnGrid grids[] = {
        {0, end, 1600}, {0, end, 7}, {100.05, 2000.3, 900},
        {1234.5, 1294.5, 1600}, // a minute: fewer rows than columns
        {-50, end + 50, 333}, {3999.97, 3999.99, 10}, // between two rows
    };
    for (const ColumnGrid &grid : grids) {
        // Names the failing grid by its start.
        SCOPED_TRACE(grid.from);
        ExpectSame(veltar::plot::DecimateRecording(recording, grid),
            veltar::plot::Decimate(chartRows, grid));
    }
}

// Rows spread unevenly in time: where a column's rows end is found however
// far the rows' mean pace puts it.
TEST(RecordingChart, UnevenlySpreadRowsGiveTheEnvelopesOfTheRows)
{
    // Row 20000 lands at 20000 / 15 + 3600 ≈ 4933.3 s while row 19999 sits at 1333.27 s, so the
    // grids from 1000 to 5000 and from 1300 to 3700 reach into the hour that has no rows.
    const auto recording = MakeRecording(50000, 20000);
    const std::vector<veltar::record::TickRow> rows = RowsOnTheAxis(recording);
    veltar::plot::ChartRows chartRows;
    chartRows.first = rows;
    const double end = recording.AxisSeconds(recording.Size() - 1);
    const ColumnGrid grids[] = {
        {0, end, 1600}, {0, end, 3}, {1000, 5000, 1200}, {1300, 3700, 1600}, // across the pause
    };
    for (const ColumnGrid &grid : grids) {
        SCOPED_TRACE(grid.from);
        ExpectSame(veltar::plot::DecimateRecording(recording, grid),
            veltar::plot::Decimate(chartRows, grid));
    }
}

TEST(RecordingChart, ANewSessionBreaksTheLine)
{
    // The third row's elapsed_s restarts at zero, so it opens a second session, placed by its
    // clock three seconds after the first row.
    std::string text
        = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message\n"
          "2026-12-17T00:00:00.000Z,0.000,1.0,0x100000,,,,0x000000,ok,\n"
          "2026-12-17T00:00:01.000Z,1.000,1.0,0x100000,,,,0x000000,ok,\n"
          "2026-12-17T00:00:03.000Z,0.000,1.0,0x100000,,,,0x000000,ok,\n";
    veltar::record::RecordingReader reader;
    ASSERT_TRUE(reader.Feed(text));
    const auto read = reader.Finish();
    ASSERT_TRUE(read);
    const Envelopes envelopes = veltar::plot::DecimateRecording(*read, {0, 3, 3});
    EXPECT_TRUE(envelopes[0].At(1).used);
    EXPECT_TRUE(envelopes[0].At(2).used);
    // Columns 1 and 2 both hold rows, but column 2 is not joined to the line before it because its
    // row starts the new session.
    EXPECT_FALSE(envelopes[0].At(2).joined);
}

} // namespace
