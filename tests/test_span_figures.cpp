// The figures of a recording read back from its CSV text against the figures
// the recording made live from the same rows, and the figures of a span.
#include "csv_format.h"
#include "recording_reader.h"
#include "row_span.h"
#include "run_figures.h"
#include "span_figures.h"
#include "streamed_figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace veltar::record {
namespace {

const DeviceConfig Fast {}; // 15 Hz: the first 200 ms of a set settle
const DeviceConfig Gain2 {0, 1, 1};

// Rows as a live run makes them: times not on whole milliseconds, raw
// temperatures with more digits than the file keeps, a no_link row, a
// configuration change at row 60.
std::vector<TickRow> LiveRows()
{
    std::vector<TickRow> rows;
    for (int i = 0; i < 120; ++i) {
        TickRow row;
        row.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(
            1797499613512LL + static_cast<long long>(std::llround(i * 66.6667))));
        row.elapsed = i * 0.0666667 + 1e-5 * std::sin(i);
        row.config = i < 60 ? Fast : Gain2;
        if (i == 30) {
            row.status = RowStatus::NoLink;
            row.message = "Нет связи с устройством";
            rows.push_back(row);
            continue;
        }
        const auto code = [i](int k) {
            return static_cast<std::int32_t>(0x400000 + 40 * i + (i * k * 7919) % 23);
        };
        row.channel1 = {true, false, code(3), 0};
        row.channel2 = {true, i == 70, i == 70 ? 0x7FFFFF : code(5), 0};
        row.hasTemperature = true;
        row.temperature = 23.0L + 0.0625L * (i % 7) + 0.031L;
        rows.push_back(row);
    }
    return rows;
}

std::string TextOf(const std::vector<TickRow> &rows)
{
    std::string text(CsvHeader);
    text += '\n';
    for (const TickRow &row : rows)
        text += CsvLine(row);
    return text;
}

LoadedRecording ReadBack(const std::vector<TickRow> &rows)
{
    const std::string text = TextOf(rows);
    RecordingReader reader;
    EXPECT_TRUE(reader.Feed(text));
    Result<LoadedRecording> read = reader.Finish();
    EXPECT_TRUE(read) << read.Message();
    return read ? std::move(*read) : LoadedRecording {};
}

// Every number the sidecar would give, compared exactly (NaN equal to NaN).
void ExpectSame(double live, double read, const char *what)
{
    if (std::isnan(live))
        EXPECT_TRUE(std::isnan(read)) << what;
    else
        EXPECT_EQ(live, read) << what;
}

void ExpectSameFigures(const RunFigures &live, const RunFigures &read)
{
    const auto a = live.ChannelSets();
    const auto b = read.ChannelSets();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const NoiseFigures &x = a[i].figures;
        const NoiseFigures &y = b[i].figures;
        EXPECT_EQ(x.count, y.count);
        EXPECT_EQ(x.fullScaleCount, y.fullScaleCount);
        EXPECT_EQ(x.settlingCount, y.settlingCount);
        for (const auto &[p, q, what] : {std::tuple {x.meanVolts, y.meanVolts, "mean"},
                 std::tuple {x.sigmaCodes, y.sigmaCodes, "sigma"},
                 std::tuple {x.peakToPeakCodes, y.peakToPeakCodes, "p-p"},
                 std::tuple {x.driftMicrovoltsPerMinute, y.driftMicrovoltsPerMinute, "drift"},
                 std::tuple {x.sigmaDetrendedCodes, y.sigmaDetrendedCodes, "detrended"},
                 std::tuple {a[i].spectra.tau0, b[i].spectra.tau0, "tau0"}})
            ExpectSame(p, q, what);
        ASSERT_EQ(a[i].spectra.allan.size(), b[i].spectra.allan.size());
        for (std::size_t k = 0; k < a[i].spectra.allan.size(); ++k)
            ExpectSame(
                a[i].spectra.allan[k].deviationCodes, b[i].spectra.allan[k].deviationCodes, "adev");
    }
    EXPECT_EQ(live.Temperature().count, read.Temperature().count);
    ExpectSame(live.Temperature().mean, read.Temperature().mean, "temperature mean");
    ExpectSame(live.Temperature().min, read.Temperature().min, "temperature min");
    ExpectSame(live.Temperature().max, read.Temperature().max, "temperature max");
}

TEST(SpanFigures, AFileReadBackGivesTheLiveFiguresExactly)
{
    const std::vector<TickRow> rows = LiveRows();
    RunFigures live;
    for (const TickRow &row : rows)
        live.Add(row);
    const LoadedRecording recording = ReadBack(rows);
    ASSERT_EQ(recording.Size(), rows.size());
    const RunFigures read = SpanFigures(recording, {0, recording.Size()});
    ExpectSameFigures(live, read);
    // Settling after the start, after the no_link row, after the change.
    const auto sets = read.ChannelSets();
    ASSERT_EQ(sets.size(), 4U);
    EXPECT_EQ(sets[0].figures.settlingCount, 3U + 3U);
    EXPECT_EQ(sets[2].figures.settlingCount, 3U);
    EXPECT_EQ(sets[3].figures.fullScaleCount, 1U);
}

TEST(SpanFigures, ASpanKeepsTheSetsAndSettlingOfTheWholeFile)
{
    const std::vector<TickRow> rows = LiveRows();
    const LoadedRecording recording = ReadBack(rows);
    // Rows 10 to 29 lie inside the first set, past its settling: none of
    // them settles, and they make one set per channel.
    const RunFigures inside = SpanFigures(recording, {10, 30});
    const auto sets = inside.ChannelSets();
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0].figures.count, 20U);
    EXPECT_EQ(sets[0].figures.settlingCount, 0U);
    // Rows 1 to 40: rows 1 and 2 settle after the start, 31 to 33 after the
    // no_link row (30), the same as in the whole file.
    const RunFigures early = SpanFigures(recording, {1, 41});
    EXPECT_EQ(early.ChannelSets()[0].figures.settlingCount, 2U + 3U);
    EXPECT_EQ(early.ChannelSets()[0].figures.count, 40U - 1 - 5);
    // A span across the change keeps two sets per channel.
    EXPECT_EQ(SpanFigures(recording, {50, 70}).ChannelSets().size(), 4U);
}

// Rows of two sessions: the live rows, then the same appended an hour later
// (elapsed_s starts again).
std::vector<TickRow> TwoSessions()
{
    std::vector<TickRow> rows = LiveRows();
    for (TickRow row : LiveRows()) {
        row.time += std::chrono::hours(1);
        rows.push_back(row);
    }
    return rows;
}

// The figures made while the text is read, piece by piece, in a thread of
// their own, against those of the same span over the loaded recording.
TEST(StreamedFigures, GiveTheFiguresOfTheSpanOverTheLoadedRecording)
{
    const std::string text = TextOf(TwoSessions());
    const LoadedRecording whole = ReadBack(TwoSessions());
    ASSERT_EQ(whole.Sessions().size(), 2U);
    const auto at = [&whole](std::size_t row, std::int64_t shift = 0) {
        return std::optional<SpanBound>(SpanBound {false, whole.At(row).axisMillis + shift});
    };
    const std::optional<SpanBound> open;
    struct Case
    {
        const char *what;
        std::optional<SpanBound> from;
        std::optional<SpanBound> to;
    };
    const Case cases[] = {
        {"the whole file", open, open},
        {"from the first row of a set", at(60), open},
        {"to the last row before a change", open, at(59)},
        {"from just after a set's first row", at(60, 1), at(100)},
        {"across the two sessions", at(100), at(150)},
        {"the second session", at(120), open},
        {"after the last row", at(239, 1), open},
        {"an end before the start", at(50), at(40)},
    };
    for (const Case &c : cases) {
        for (const std::size_t pieceSize : {std::size_t {7}, std::size_t {1000}, text.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieceSize));
            const std::optional<AxisWindow> window = AxisWindowOf(c.from, c.to);
            ASSERT_TRUE(window);
            StreamedFigures streamed(*window);
            RecordingReader reader;
            reader.ListenToRows([&streamed](const LoadedRecording &recording, std::size_t first,
                                    std::size_t end) { streamed.Take(recording, first, end); });
            for (std::size_t offset = 0; offset < text.size(); offset += pieceSize)
                ASSERT_TRUE(reader.Feed(std::string_view(text).substr(offset, pieceSize)));
            const Result<LoadedRecording> read = reader.Finish();
            ASSERT_TRUE(read) << read.Message();
            const RowSpan span = SelectRows(*read, c.from, c.to);
            const RunFigures figures = streamed.Finish();
            EXPECT_EQ(figures.Rows(), static_cast<long long>(span.Size()));
            ExpectSameFigures(SpanFigures(*read, span), figures);
        }
    }
    // A UTC end is found only over the whole file.
    EXPECT_FALSE(AxisWindowOf(SpanBound {true, 1797499613512}, open));
}

TEST(StreamedFigures, AReadingThatFailsLeavesNoThreadBehind)
{
    std::string text = TextOf(LiveRows());
    text.insert(text.find('\n', text.size() / 2) + 1, "not,a,row\n");
    StreamedFigures streamed;
    RecordingReader reader;
    reader.ListenToRows([&streamed](const LoadedRecording &recording, std::size_t first,
                            std::size_t end) { streamed.Take(recording, first, end); });
    bool failed = false;
    for (std::size_t at = 0; at < text.size() && !failed; at += 500)
        failed = !reader.Feed(std::string_view(text).substr(at, 500));
    EXPECT_TRUE(failed);
    // The rows before the bad line were taken; the figures are dropped
    // unfinished, and the destructor stops the thread.
}

} // namespace
} // namespace veltar::record
