// The one recording both programs make: rows from tick outcomes into an
// output, the sidecar at the start, on a new identity and at the end, and
// what its listeners are told.
#include "csv_fields.h"
#include "csv_format.h"
#include "csv_writer.h"
#include "recording.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veltar::record {
namespace {

// Builds a poll tick in which both channels were accepted with the given codes and the same device
// config, stamped with the current wall and steady clocks; the tests count each such tick as one
// row.
TickOutcome PollTick(std::int32_t code1, std::int32_t code2)
{
    TickOutcome tick;
    tick.kind = TickOutcome::Kind::Poll;
    tick.wallStart = std::chrono::system_clock::now();
    tick.monotonicStart = std::chrono::steady_clock::now();
    // Each pair holds a pointer to one channel's reading, so a single loop body fills channel 1
    // and channel 2 alike.
    for (auto [reading, code] : {std::pair {&tick.channel1, code1}, {&tick.channel2, code2}}) {
        reading->state = ReadingOutcome::State::Accepted;
        reading->code = code;
        reading->config = DeviceConfig {0x02, 0x07, 0x00};
    }
    return tick;
}

// A bring-up tick carrying a received identity; in the first test it changes the sidecar and sets
// off InfoChanged but adds no row, since two polls and one bring-up leave Rows() at 2.
TickOutcome BringUp(std::string identity)
{
    TickOutcome tick;
    tick.kind = TickOutcome::Kind::BringUp;
    tick.identityReceived = true;
    tick.identity = std::move(identity);
    return tick;
}

// Everything a listener is told, in order.
class Told final : public RecordingListener
{
public:
    void InfoChanged(const SidecarInfo &info) override
    {
        // An empty identity is logged as "info ", which is what the notice sent at Start gives in
        // the first test.
        events.push_back("info " + info.identity);
    }
    // Keeps each row and its exact text, so the test can rebuild the file from what listeners
    // heard.
    void RowWritten(const TickRow &row, std::string_view line) override
    {
        rows.push_back(row);
        lines.emplace_back(line);
        events.emplace_back("row");
    }
    void Stopped(const SidecarInfo &info) override
    {
        events.push_back("stopped " + info.stopReason + " " + std::to_string(info.rows));
    }
    std::vector<std::string> events;
    std::vector<TickRow> rows;
    std::vector<std::string> lines;
};

// An output that takes `capacity` rows and then fails, as a full disk does.
class FillingOutput final : public RowOutput
{
public:
    explicit FillingOutput(long long capacity)
        : capacity_(capacity)
    { }
    // With capacity 1 the first call sees rows_ at 0, counts the row and returns true; the second
    // sees rows_ == 1, sets failed_ and returns false without counting; failed_ then stays set for
    // every later call.
    bool Write(const TickRow &, std::string_view) override
    {
        failed_ = failed_ || rows_ == capacity_;
        rows_ += failed_ ? 0 : 1;
        return !failed_;
    }
    long long Rows() const override { return rows_; }
    bool Failed() const override { return failed_; }
    // Closing reports failure once any write has failed.
    bool Close() override { return !failed_; }

private:
    long long capacity_;
    long long rows_ = 0;
    bool failed_ = false;
};

TEST(Recording, WritesRowsAndSidecarsAndTellsListenersTheFileText)
{
    const TemporaryFolder folder;
    auto writer = CsvWriter::OpenFile(folder / "run.csv", ExistingFile::Refuse);
    ASSERT_TRUE(writer) << writer.Message();
    SidecarInfo info;
    info.program = "veltar-log";
    info.csvFile = "run.csv";
    // The writer passes to the recording together with the sidecar fields and the sidecar path.
    Recording recording(std::move(*writer), info, folder / "run.json");
    Told told;
    recording.AddListener(told);
    // Starting already writes a sidecar marked unfinished.
    ASSERT_TRUE(recording.Start());
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "run.json").find("\"finished\": false"),
        std::string::npos);

    recording.TickDone(PollTick(0x123456, 0x000010));
    recording.TickDone(BringUp("VELTAR-2T v2"));
    EXPECT_NE(
        TemporaryFolder::ReadBytes(folder / "run.json").find("VELTAR-2T v2"), std::string::npos);
    recording.TickDone(PollTick(0x7FFFFF, 0x000020));
    EXPECT_EQ(recording.Rows(), 2);
    ASSERT_TRUE(recording.Stop("samples"));
    // A second Stop still succeeds, and the event list below shows that listeners hear Stopped
    // only once, with the first reason.
    EXPECT_TRUE(recording.Stop("again")); // once only

    // Start tells listeners the info with an empty identity, the bring-up tells them again with
    // the new one, and Stopped carries the reason and the row count.
    EXPECT_EQ(told.events,
        (std::vector<std::string> {
            "info ", "row", "info VELTAR-2T v2", "row", "stopped samples 2"}));
    const std::string csv = TemporaryFolder::ReadBytes(folder / "run.csv");
    // The file is the header, a line end, then the two told lines exactly as given, so each line
    // sent to listeners carries its own line end.
    EXPECT_EQ(csv, std::string(CsvHeader) + "\n" + told.lines[0] + told.lines[1]);
    EXPECT_EQ(told.lines[0], CsvLine(told.rows[0]));
    const std::vector<std::string> names = CsvFields(CsvHeader);
    const std::vector<std::string> fields = CsvFields(told.lines[1]);
    ASSERT_EQ(fields.size(), names.size());
    // The fourth field holds channel 1's code from the second poll, written as 0x and six
    // upper-case hex digits.
    EXPECT_EQ(fields[3], "0x7FFFFF");
    const std::string sidecar = TemporaryFolder::ReadBytes(folder / "run.json");
    EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos);
    EXPECT_NE(sidecar.find("\"stop_reason\": \"samples\""), std::string::npos) << sidecar;
}

TEST(Recording, AFailedOutputStopsTheRowsAndTheStopSaysSo)
{
    // No sidecar path is given, so only the output is written.
    Recording recording(std::make_unique<FillingOutput>(1), SidecarInfo {}, std::nullopt);
    Told told;
    recording.AddListener(told);
    ASSERT_TRUE(recording.Start());
    for (int i = 0; i < 3; ++i)
        recording.TickDone(PollTick(i, i));
    // Only the first of the three polls fits, so the recording fails and counts just that row;
    // Figures also counts only written rows.
    EXPECT_TRUE(recording.Failed());
    EXPECT_EQ(recording.Rows(), 1);
    EXPECT_EQ(told.rows.size(), 1U);
    EXPECT_EQ(recording.Figures().Rows(), 1);
    // Stopping after a failed write gives an error rather than success.
    const Result<void> stopped = recording.Stop("error");
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.Message(), "the recording could not be written to the end");
}

TEST(Recording, RowsAfterAFailedOutputStillReachListenersAsNotWritten)
{
    struct Lost final : RecordingListener
    {
        // Only RowNotWritten is overridden, so this listener collects the rows the output refused.
        void RowNotWritten(const TickRow &, std::string_view line) override
        {
            lines.emplace_back(line);
        }
        std::vector<std::string> lines;
    };
    Told told;
    Lost lost;
    Recording recording(std::make_unique<FillingOutput>(1), SidecarInfo {}, std::nullopt);
    recording.AddListener(told);
    recording.AddListener(lost);
    ASSERT_TRUE(recording.Start());
    for (int i = 0; i < 3; ++i)
        recording.TickDone(PollTick(i, i));
    ASSERT_EQ(told.lines.size(), 1U);
    // The second and third polls come after the output filled, so both reach RowNotWritten and
    // neither reaches RowWritten.
    ASSERT_EQ(lost.lines.size(), 2U);
    // The first lost row is the i = 1 poll, whose codes differ from those of the written i = 0
    // row, so the two texts differ.
    EXPECT_NE(lost.lines[0], told.lines[0]);
    EXPECT_EQ(recording.Figures().Rows(), 1);
}

TEST(CsvFields, SplitsAsTheWriterQuotes)
{
    struct Case
    {
        std::string_view line;
        std::vector<std::string> fields;
    };
    // Cases cover plain fields, empty fields with a CRLF ending, an empty line read as one empty
    // field, quoted commas and doubled quotes, and a quoted line break with no line end after it.
    const Case cases[] = {
        {"a,b,c\n", {"a", "b", "c"}},
        {"a,,\r\n", {"a", "", ""}},
        {"", {""}},
        {"x,\"b,c\",\"say \"\"hi\"\"\"\n", {"x", "b,c", "say \"hi\""}},
        {"\"line\nbreak\",z", {"line\nbreak", "z"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CsvFields(c.line), c.fields) << c.line;
        // Quoting each field with CsvField and joining with commas must split back into the same
        // fields; single-field cases are left out of this round trip.
        if (c.fields.size() > 1) {
            std::string joined;
            for (std::size_t i = 0; i < c.fields.size(); ++i) {
                if (i > 0)
                    joined.push_back(',');
                joined.append(CsvField(c.fields[i]));
            }
            EXPECT_EQ(CsvFields(joined), c.fields) << joined;
        }
    }
}

} // namespace
} // namespace veltar::record
