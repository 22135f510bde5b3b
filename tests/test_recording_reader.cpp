#include "comma_locale.h"
#include "recording_reader.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using veltar::record::ConfigSource;
using veltar::record::LoadedRecording;
using veltar::record::ReadRecordingFile;
using veltar::record::RecordingReader;
using veltar::record::RowStatus;

// The current header, with a config column between temp_C and status.
constexpr const char *Header
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message\n";
// The header without config; for such files the reader takes its config from the fallback it was
// given.
constexpr const char *OldHeader
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,status,message\n";
// Three rows of one session: ok, no_link, ok with channel 2 at full scale.
constexpr const char *Rows
    = "2026-12-17T09:26:53.512Z,0.000,1.250000000,0x400000,,,23.5,0x020700,ok,\n"
      "2026-12-17T09:26:54.012Z,0.500,,,,,,0x020700,no_link,Нет связи с устройством\n"
      "2026-12-17T09:26:54.512Z,1.000,-0.000000149,0xFFFFFF,,0x7FFFFF,-1.0,0x020700,ok,\n";

// The fallback goes to the reader's constructor and only matters for files whose header lacks
// config.
veltar::Result<LoadedRecording> Read(
    const std::string &text, std::optional<veltar::DeviceConfig> fallback = std::nullopt)
{
    RecordingReader reader(fallback);
    veltar::Result<void> fed = reader.Feed(text);
    // A failed Feed ends the reading here, and Finish is never called.
    if (!fed)
        return std::move(fed).TakeError();
    return reader.Finish();
}

TEST(RecordingReader, ReadsRowsOfTheCurrentHeader)
{
    const auto read = Read(std::string(Header) + Rows);
    ASSERT_TRUE(read) << read.Message();
    const LoadedRecording &recording = *read;
    ASSERT_EQ(recording.Size(), 3U);
    EXPECT_TRUE(recording.Notes().empty());
    EXPECT_EQ(recording.Sessions().size(), 1U);
    // The header has a config column, so each row supplies its own config; 0x020700 yields Mode
    // 0x02 and Gain1 0x07.
    EXPECT_EQ(recording.Source(), ConfigSource::Column);
    EXPECT_EQ(recording.Config(0).Mode, 0x02);
    EXPECT_EQ(recording.Config(0).Gain1, 0x07);
    EXPECT_EQ(recording.UtcMillis(0), 1797499613512LL);
    EXPECT_EQ(recording.UtcMillis(2), 1797499614512LL);
    // Within the first session the axis follows elapsed_s: row 1, at 0.500, gives 0.5.
    EXPECT_DOUBLE_EQ(recording.AxisSeconds(1), 0.5);
    EXPECT_EQ(recording.Status(1), RowStatus::NoLink);
    EXPECT_EQ(recording.Message(1), "Нет связи с устройством");
    // Channels are numbered 1 and 2; row 0 has a code for channel 1 only.
    const auto channel1 = recording.Channel(0, 1);
    EXPECT_TRUE(channel1.present);
    EXPECT_EQ(channel1.code, 0x400000);
    EXPECT_FALSE(recording.Channel(0, 2).present);
    // Row 2 has empty volts and code 0x7FFFFF on channel 2, which the reader marks as full scale.
    EXPECT_TRUE(recording.Channel(2, 2).fullScale);
    // LineValue's second argument picks the line: 2 is temperature, 1 is channel 2 and 0 is
    // channel 1, and NaN marks a break.
    EXPECT_DOUBLE_EQ(recording.LineValue(0, 2), 23.5);
    EXPECT_DOUBLE_EQ(recording.LineValue(2, 2), -1.0);
    EXPECT_TRUE(std::isnan(recording.LineValue(1, 0))); // not ok: a break
    EXPECT_TRUE(std::isnan(recording.LineValue(2, 1))); // full scale: a break
    EXPECT_EQ(recording.Row(0).temperature, 23.5L);
}

TEST(RecordingReader, FileWithoutConfigColumnTakesTheSidecarsOrNone)
{
    std::string old = OldHeader;
    old += "2026-12-17T09:26:53.512Z,0.000,1.250000000,0x400000,,,,ok,\n";
    // Mode 0x40 comes from the fallback, and taking it leaves no note.
    const auto withSidecar = Read(old, veltar::DeviceConfig {0x40, 0x01, 0x00});
    ASSERT_TRUE(withSidecar) << withSidecar.Message();
    EXPECT_EQ(withSidecar->Source(), ConfigSource::Sidecar);
    EXPECT_EQ(withSidecar->Config(0).Mode, 0x40);
    EXPECT_TRUE(withSidecar->Notes().empty());
    // With neither a config column nor a fallback, the config is Unknown and the reader leaves one
    // note.
    const auto alone = Read(old);
    ASSERT_TRUE(alone) << alone.Message();
    EXPECT_EQ(alone->Source(), ConfigSource::Unknown);
    EXPECT_EQ(alone->Notes().size(), 1U);
}

TEST(RecordingReader, AnAppendedRunIsASessionPlacedByItsClock)
{
    std::string text = std::string(Header) + Rows;
    // Appended an hour later: elapsed starts again.
    text += "2026-12-17T10:26:53.512Z,0.000,,,,,,0x020700,no_link,Нет связи с устройством\n"
            "2026-12-17T10:26:54.012Z,0.500,1.0,0x100000,,,,0x020700,ok,\n";
    const auto read = Read(text);
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(read->Sessions().size(), 2U);
    // Elapsed going back to 0 starts session 1 at row 3.
    EXPECT_EQ(read->Sessions()[1].firstRow, 3U);
    // The new session is placed by its clock: an hour after the first row gives 3600 s, and row 4
    // adds its own 0.5 s, while ElapsedMillis still returns the row's 500 ms.
    EXPECT_DOUBLE_EQ(read->AxisSeconds(3), 3600.0);
    EXPECT_DOUBLE_EQ(read->AxisSeconds(4), 3600.5);
    EXPECT_EQ(read->ElapsedMillis(4), 500);
    EXPECT_EQ(read->UtcMillis(4), 1797499613512LL + 3600500);
    EXPECT_EQ(read->SessionOf(4), 1U);
    // A clock set back still keeps the axis in order.
    std::string back = std::string(Header) + Rows;
    back += "2026-12-17T08:00:00.000Z,0.000,,,,,,0x020700,no_link,x\n";
    const auto backwards = Read(back);
    ASSERT_TRUE(backwards) << backwards.Message();
    EXPECT_GE(backwards->AxisSeconds(3), backwards->AxisSeconds(2));
}

TEST(RecordingReader, ACutLastLineIsLeftOutWithANote)
{
    struct Case
    {
        const char *name;
        std::string tail;
        const char *note;
    };
    // Each tail is the fifth and last line: one with no line end, one with three fields, and one
    // with a quote still open at the end; each is left out with a note, and the three rows before
    // it stay.
    const Case cases[] = {
        {"no line end", "2026-12-17T09:26:55.012Z,1.500,1.2",
            "line 5: the last line has no line end"},
        {"too few fields", "2026-12-17T09:26:55.012Z,1.500,1.2\n",
            "line 5: the last line has 3 fields"},
        {"open quote", "2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,no_link,\"Нет\n",
            "line 5: the last line has no line end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Read(std::string(Header) + Rows + c.tail);
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(read->Size(), 3U);
        ASSERT_EQ(read->Notes().size(), 1U);
        // rfind with position 0 checks that the note starts with the expected text.
        EXPECT_EQ(read->Notes()[0].rfind(c.note, 0), 0U) << read->Notes()[0];
    }
}

TEST(RecordingReader, ABadLineStopsTheReadingNamingLineAndField)
{
    const std::string good = "2026-12-17T09:26:55.012Z,1.500,1.0,0x100000,,,,0x020700,ok,";
    struct Case
    {
        std::string line;
        const char *error;
    };
    // Cases cover wrong field counts, dates in the wrong form or that do not exist, a decimal
    // comma, elapsed_s with four decimals, a bad hex digit, volts without a code, temp_C with two
    // decimals, a short config, an unknown status, and misplaced quotes or messages.
    const Case cases[] = {
        {good + ",extra", "line 5: 11 fields, a row has 10"},
        {"2026-12-17T09:26:55.012Z,1.500,1.0\n" + good, "line 5: 3 fields, a row has 10"},
        {"2026-12-17 09:26:55.012Z,1.500,1.0,0x100000,,,,0x020700,ok,", "line 5, time_utc:"},
        {"2026-02-30T09:26:55.012Z,1.500,1.0,0x100000,,,,0x020700,ok,", "line 5, time_utc:"},
        // A decimal comma shifts the fields: the volts land in the code's place.
        {"2026-12-17T09:26:55.012Z,1,5,1.0,0x100000,,,0x020700,ok,", "line 5, ch1_code:"},
        {"2026-12-17T09:26:55.012Z,1.5000,1.0,0x100000,,,,0x020700,ok,", "line 5, elapsed_s:"},
        {"2026-12-17T09:26:55.012Z,1.500,1,0,0x100000,,,0x020700,ok,", "line 5, ch1_code:"},
        {"2026-12-17T09:26:55.012Z,1.500,1.0,0x10000G,,,,0x020700,ok,", "line 5, ch1_code:"},
        {"2026-12-17T09:26:55.012Z,1.500,1.0,,,,,0x020700,ok,",
            "line 5, ch1_V: volts without a code"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,23,5,0x020700,ok,", "line 5: 11 fields"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,23.45,0x020700,ok,", "line 5, temp_C:"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x0207,ok,", "line 5, config:"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,fine,", "line 5, status:"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,ok,hello",
            "line 5, message: a message on an ok row"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,no_link,a\"b",
            "line 5, message: a quote inside"},
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,no_link,\"a\"b",
            "line 5, message: text after"},
        // A quoted message over two lines: the next line is line 7.
        {"2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,no_link,\"a\nb\"\n"
         "2026-12-17T09:26:55.512Z,2.000,,,,,,0x020700,bad,",
            "line 7, status:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A good row follows each bad line, so the bad line is never the last one; it must fail
        // the whole reading instead of being left out with a note, as a cut last line is.
        const auto read = Read(std::string(Header) + Rows + c.line + "\n" + good + "\n");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Message().rfind(c.error, 0), 0U) << read.Message();
    }
    // An empty text is refused, as are a header of other columns and a header with three bytes
    // before it.
    EXPECT_EQ(Read("").Message(), "the file is empty");
    EXPECT_EQ(Read("time,value\n1,2\n").Message().rfind("line 1: not a recording's header", 0), 0U);
    EXPECT_FALSE(Read("\xEF\xBB\xBF" + std::string(Header)));
}

TEST(RecordingReader, QuotedMessagesKeepCommasQuotesAndLineEnds)
{
    const std::string text = std::string(Header)
        + "2026-12-17T09:26:53.512Z,0.000,,,,,,0x020700,unit_error,\"a, \"\"b\"\"\nc\"\n"
          "2026-12-17T09:26:54.012Z,0.500,,,,,,0x020700,unit_error,\"\"\n";
    const auto read = Read(text);
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(read->Size(), 2U);
    // Doubled quotes come out as one quote, and the comma and the line break inside the quotes
    // stay.
    EXPECT_EQ(read->Message(0), "a, \"b\"\nc");
    EXPECT_EQ(read->Message(1), "");
    EXPECT_EQ(read->Status(0), RowStatus::UnitError);
}

TEST(RecordingReader, PiecesOfAnySizeReadAlike)
{
    const std::string text = std::string(Header) + Rows
        + "2026-12-17T09:26:55.012Z,1.500,,,,,,0x020700,unit_error,\"x,\"\"y\"\"\nz\"\n";
    const auto whole = Read(text);
    ASSERT_TRUE(whole) << whole.Message();
    // Pieces of 1, 2, 7 and 64 bytes split the text anywhere, including inside quoted messages,
    // line ends and non-ASCII text, and must give the same rows as one whole piece.
    for (const std::size_t size : {1U, 2U, 7U, 64U}) {
        SCOPED_TRACE(size);
        RecordingReader reader;
        for (std::size_t at = 0; at < text.size(); at += size)
            ASSERT_TRUE(reader.Feed(std::string_view(text).substr(at, size)));
        const auto read = reader.Finish();
        ASSERT_TRUE(read) << read.Message();
        ASSERT_EQ(read->Size(), whole->Size());
        for (std::size_t i = 0; i < read->Size(); ++i) {
            EXPECT_EQ(read->UtcMillis(i), whole->UtcMillis(i));
            EXPECT_EQ(read->Message(i), whole->Message(i));
            EXPECT_EQ(read->Channel(i, 1).code, whole->Channel(i, 1).code);
        }
    }
}

TEST(RecordingReader, ADecimalCommaLocaleReadsTheSame)
{
    const auto plain = Read(std::string(Header) + Rows);
    ASSERT_TRUE(plain);
    CommaLocale comma;
    // The rest runs only when CommaLocale is active; otherwise the test is skipped for lack of a
    // decimal-comma locale.
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma";
    TemporaryFolder folder;
    const auto path = folder.Path() / "run.csv";
    // Only strings are inserted, so the locale cannot change the text written.
    std::ofstream(path) << Header << Rows;
    const auto read = ReadRecordingFile(path);
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(read->Size(), 3U);
    // Values read under the comma locale must equal those read before it, so the way decimals are
    // parsed does not follow the locale.
    EXPECT_EQ(read->LineValue(0, 0), plain->LineValue(0, 0));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->AxisSeconds(i), plain->AxisSeconds(i));
        EXPECT_EQ(read->Row(i).temperature, plain->Row(i).temperature);
        EXPECT_EQ(read->Channel(i, 1).code, plain->Channel(i, 1).code);
    }
}

TEST(RecordingReader, FileErrorsAndCancelling)
{
    TemporaryFolder folder;
    const auto missing = ReadRecordingFile(folder.Path() / "none.csv");
    ASSERT_FALSE(missing);
    // A missing file fails with a message that starts with "cannot be opened: ".
    EXPECT_EQ(missing.Message().rfind("cannot be opened: ", 0), 0U);
    const auto path = folder.Path() / "run.csv";
    std::ofstream(path) << Header << Rows;
    const auto cancelled
        = ReadRecordingFile(path, std::nullopt, [](std::uint64_t, std::uint64_t) { return false; });
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.Message(), veltar::record::CancelledMessage);
}

TEST(RecordingReader, SummaryBlocksHoldTheRowsExtremes)
{
    std::string text = Header;
    const int rows = 1000;
    // Rows are half a second apart in both elapsed_s and time_utc, with codes spread by (i * 7919)
    // % 4096, and every 97th row from row 5 on is a no_link gap.
    for (int i = 0; i < rows; ++i) {
        char line[160];
        const int code = (i * 7919) % 4096;
        const bool gap = i % 97 == 5;
        std::snprintf(line, sizeof line,
            "2026-12-17T09:%02d:%02d.%03dZ,%d.%03d,1.0,0x%06X,,,,0x020700,%s\n", 26 + i / 120,
            (i / 2) % 60, (i % 2) * 500, i / 2, (i % 2) * 500, code, gap ? "no_link,x" : "ok,");
        text += line;
    }
    const auto read = Read(text);
    ASSERT_TRUE(read) << read.Message();
    const auto &summary = read->Summary();
    // There are at least two levels, each grouping BlockRows(level) rows into every block.
    ASSERT_GE(summary.Levels(), 2U);
    for (std::size_t level = 0; level < summary.Levels(); ++level) {
        const std::size_t size = summary.BlockRows(level);
        for (std::size_t block = 0; block * size < read->Size(); ++block) {
            // The middle argument 0 is checked against LineValue(i, 0), which is channel 1's line.
            const auto &summed = summary.Block(level, 0, block);
            // Bounds start at the infinities and offsets at None, so a block made only of gaps
            // expects the summary to hold those same values.
            double low = INFINITY, high = -INFINITY;
            std::uint32_t first = summed.None, last = summed.None;
            // The last block may be partial, so the rows stop at Size().
            for (std::size_t i = block * size; i < std::min(read->Size(), (block + 1) * size);
                 ++i) {
                const double v = read->LineValue(i, 0);
                if (std::isnan(v))
                    continue;
                low = std::min(low, v);
                high = std::max(high, v);
                // Offsets count from the block's first row: a block starting at row 5, which is a
                // gap, would have a firstOffset of 1.
                first = first == summed.None ? static_cast<std::uint32_t>(i - block * size) : first;
                last = static_cast<std::uint32_t>(i - block * size);
            }
            ASSERT_EQ(summed.firstOffset, first);
            ASSERT_EQ(summed.lastOffset, last);
            EXPECT_EQ(summed.min, low);
            EXPECT_EQ(summed.max, high);
        }
    }
}

} // namespace
