// Rows spread over one file per period: names, boundaries, each file whole
// with its header and sidecar, and --keep. Ticks carry made-up times, so
// seconds of recording take no time.
#include "child_process.h"
#include "csv_fields.h"
#include "csv_format.h"
#include "recording.h"
#include "rotating_csv_output.h"
#include "temporary_folder.h"
#include "text_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace veltar::record {
namespace {

using namespace std::chrono_literals;
using SystemTime = std::chrono::system_clock::time_point;

// 2026-12-17T09:26:53.512Z
const SystemTime Start
    = std::chrono::sys_days {std::chrono::year {2026} / 12 / 17} + 9h + 26min + 53s + 512ms;

// Makes a poll tick `after` past Start on the wall clock and past one steady-clock base on the
// monotonic clock, with both channels accepted at the same code and configuration.
TickOutcome PollTick(std::chrono::milliseconds after, std::int32_t code)
{
    // Taken once, on the first call, so every tick of every test counts from the same monotonic
    // base.
    static const auto monotonic = std::chrono::steady_clock::now();
    TickOutcome tick;
    tick.kind = TickOutcome::Kind::Poll;
    tick.wallStart = Start + after;
    tick.monotonicStart = monotonic + after;
    for (ReadingOutcome *reading : {&tick.channel1, &tick.channel2}) {
        reading->state = ReadingOutcome::State::Accepted;
        reading->code = code;
        reading->config = DeviceConfig {0x02, 0x07, 0x00};
    }
    return tick;
}

RotationSettings Every(const std::filesystem::path &base, std::chrono::seconds period,
    std::optional<long long> keep = {})
{
    RotationSettings settings;
    settings.base = base;
    settings.period = period;
    settings.keep = keep;
    return settings;
}

using veltar::testing::Lines;

// A recording through a rotating output, as veltar-log makes it: the output
// is told of the recording's info and end, and no sidecar of its own.
struct RotatingRecording
{
    explicit RotatingRecording(RotationSettings settings)
    {
        auto made = std::make_unique<RotatingCsvOutput>(std::move(settings));
        // The raw pointer is taken before the unique_ptr is moved into Recording, which then owns
        // the output; the pointer stays valid as long as recording does.
        output = made.get();
        SidecarInfo info;
        info.program = "veltar-log";
        info.thermometer = false;
        recording = std::make_unique<Recording>(std::move(made), info, std::nullopt);
        recording->AddListener(*output);
        EXPECT_TRUE(recording->Start());
    }
    RotatingCsvOutput *output = nullptr;
    std::unique_ptr<Recording> recording;
};

TEST(RotatedFiles, AreNamedAfterTheirFirstRowInUtc)
{
    // The stamp is the first row's UTC time to the second, placed between the stem and the
    // extension. Adding 14 h 34 min to 09:26:53.512 crosses midnight to 00:00:53, and the name
    // follows the new day.
    EXPECT_EQ(RotatedFilePath("run.csv", Start), "run-20261217T092653Z.csv");
    EXPECT_EQ(RotatedFilePath("/var/lib/veltar/COM1/COM1.csv", Start + 14h + 34min),
        "/var/lib/veltar/COM1/COM1-20261218T000053Z.csv");
    // With no extension, the stamp ends the name.
    EXPECT_EQ(RotatedFilePath("data/run", Start), "data/run-20261217T092653Z");

    struct Case
    {
        const char *name;
        bool ours;
    };
    // Only the exact stem, a dash, a full stamp ending in Z and the same extension count as a
    // rotated file of run.csv.
    const Case cases[] = {
        {"run-20261217T092653Z.csv", true},
        {"run.csv", false},
        {"run-20261217T092653Z.json", false}, // a sidecar, removed with its file
        {"run-20261217T092653.csv", false},
        {"run-2026121xT092653Z.csv", false},
        {"run-notes.csv", false},
        {"rerun-20261217T092653Z.csv", false},
        {"run-run-20261217T092653Z.csv", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsRotatedFileOf("run.csv", c.name), c.ours) << c.name;
}

TEST(RotatingOutput, EachPeriodIsAWholeFileAndNoRowIsLostOrDoubled)
{
    const TemporaryFolder folder;
    // Ticks fall at 53.512, 53.812, 54.112 s and on up to 57.412 s, so the seconds 53 to 57 hold
    // 2, 3, 4, 3 and 2 rows.
    RotatingRecording run(Every(folder / "run.csv", 1s));
    // 14 ticks 300 ms apart from 53.512 s: the seconds 53 to 57.
    for (int k = 0; k < 14; ++k)
        run.recording->TickDone(PollTick(k * 300ms, 0x100000 + k));
    ASSERT_TRUE(run.recording->Stop("samples"));
    EXPECT_EQ(run.output->TakeError(), "");

    const std::set<std::string> expected {"run-20261217T092653Z.csv", "run-20261217T092653Z.json",
        "run-20261217T092654Z.csv", "run-20261217T092654Z.json", "run-20261217T092655Z.csv",
        "run-20261217T092655Z.json", "run-20261217T092656Z.csv", "run-20261217T092656Z.json",
        "run-20261217T092657Z.csv", "run-20261217T092657Z.json"};
    ASSERT_EQ(folder.Names(), expected);

    std::vector<std::string> rows;
    std::size_t files = 0;
    // The set yields names in order, and the fixed-width stamps make that time order. So rows are
    // gathered in recording order, and the fifth CSV is the last file.
    for (const std::string &name : expected) {
        if (!name.ends_with(".csv"))
            continue;
        ++files;
        SCOPED_TRACE(name);
        const std::string text = TemporaryFolder::ReadBytes(folder / name);
        // Each file ends in a line end, so no row was left cut off at a rotation.
        ASSERT_TRUE(text.ends_with("\n"));
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[0], CsvHeader);
        rows.insert(rows.end(), lines.begin() + 1, lines.end());
        // Drops the four characters of ".csv" to find the sidecar's name.
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string sidecar = TemporaryFolder::ReadBytes(folder / (stem + ".json"));
        EXPECT_NE(sidecar.find("\"csv_file\": \"" + name + "\""), std::string::npos) << sidecar;
        EXPECT_NE(
            sidecar.find("\"rows\": " + std::to_string(lines.size() - 1) + ","), std::string::npos)
            << sidecar;
        EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos) << sidecar;
        // Files closed by rotation record "rotated"; only the last gives the reason passed to
        // Stop.
        const bool last = files == 5;
        EXPECT_NE(
            sidecar.find(last ? "\"stop_reason\": \"samples\"" : "\"stop_reason\": \"rotated\""),
            std::string::npos)
            << sidecar;
    }
    ASSERT_EQ(rows.size(), 14U);
    for (int k = 0; k < 14; ++k) {
        const std::vector<std::string> fields = CsvFields(rows[static_cast<std::size_t>(k)]);
        char elapsed[16];
        // Tick k is k * 0.3 s in: k = 7 gives 7 * 3 / 10 = 2 and 2100 % 1000 = 100, so "2.100".
        std::snprintf(elapsed, sizeof elapsed, "%d.%03d", k * 3 / 10, k * 300 % 1000);
        EXPECT_EQ(fields[1], elapsed) << "row " << k;
    }
    EXPECT_EQ(run.recording->Rows(), 14);
}

TEST(RotatingOutput, AClockSetBackStaysInTheCurrentFile)
{
    const TemporaryFolder folder;
    RotatingRecording run(Every(folder / "run.csv", 1s));
    // Ticks land at 55.512, 53.512 and 56.112 s, so the second tick is earlier than the file it
    // goes into.
    run.recording->TickDone(PollTick(2000ms, 1));
    run.recording->TickDone(PollTick(0ms, 2)); // the wall clock stepped back 2 s
    run.recording->TickDone(PollTick(2600ms, 3));
    ASSERT_TRUE(run.recording->Stop("samples"));
    EXPECT_EQ(folder.Names(),
        (std::set<std::string> {"run-20261217T092655Z.csv", "run-20261217T092655Z.json",
            "run-20261217T092656Z.csv", "run-20261217T092656Z.json"}));
    // Header plus the first two ticks: the stepped-back row joined the file already open.
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(folder / "run-20261217T092655Z.csv")).size(), 3U);
}

TEST(RotatingOutput, KeepRemovesOnlyTheOldestFilesOfTheName)
{
    const TemporaryFolder folder;
    // Names close to a rotated file's but not one: a different extension, no stamp, another stem,
    // and the base itself. All must survive.
    const std::set<std::string> others {
        "run-20200101T000000Z.txt", "run-notes.csv", "other-20200101T000000Z.csv", "run.csv"};
    for (const std::string &name : others)
        TemporaryFolder::WriteBytes(folder / name, "not ours\n");
    // An older file of the name, from an earlier run, goes first.
    TemporaryFolder::WriteBytes(folder / "run-20200101T000000Z.csv", "old\n");
    TemporaryFolder::WriteBytes(folder / "run-20200101T000000Z.json", "{}\n");

    // Ticks at 53.512 to 56.512 s make four files. Keeping two leaves the files of seconds 55 and
    // 56, so those of 53 and 54 go, along with the older file and their sidecars.
    RotatingRecording run(Every(folder / "run.csv", 1s, 2));
    for (int k = 0; k < 4; ++k)
        run.recording->TickDone(PollTick(k * 1000ms, k));
    ASSERT_TRUE(run.recording->Stop("samples"));

    std::set<std::string> expected = others;
    expected.insert({"run-20261217T092655Z.csv", "run-20261217T092655Z.json",
        "run-20261217T092656Z.csv", "run-20261217T092656Z.json"});
    EXPECT_EQ(folder.Names(), expected);
}

TEST(RotatingOutput, KeepOneNeverRemovesTheFileBeingWritten)
{
    const TemporaryFolder folder;
    // Ticks at 53.512, 54.512 and 54.612 s make two files. Only the second, the one still being
    // written, is left, holding two rows.
    RotatingRecording run(Every(folder / "run.csv", 1s, 1));
    run.recording->TickDone(PollTick(0ms, 1));
    run.recording->TickDone(PollTick(1000ms, 2));
    run.recording->TickDone(PollTick(1100ms, 3));
    ASSERT_TRUE(run.recording->Stop("samples"));
    EXPECT_EQ(folder.Names(),
        (std::set<std::string> {"run-20261217T092654Z.csv", "run-20261217T092654Z.json"}));
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(folder / "run-20261217T092654Z.csv")).size(), 3U);
}

TEST(RotatingOutput, AFileOfTheSameNameIsNotOverwritten)
{
    const TemporaryFolder folder;
    // A file already sits at the name the first tick would take.
    TemporaryFolder::WriteBytes(folder / "run-20261217T092653Z.csv", "someone's data\n");
    RotatingRecording run(Every(folder / "run.csv", 1s));
    run.recording->TickDone(PollTick(0ms, 1));
    // The first tick fails the recording rather than writing over that file.
    EXPECT_TRUE(run.recording->Failed());
    EXPECT_NE(run.output->TakeError(), "");
    EXPECT_EQ(TemporaryFolder::ReadBytes(folder / "run-20261217T092653Z.csv"), "someone's data\n");
}

TEST(RotatingOutput, AFullDiskKeepsEveryRowWrittenBeforeIt)
{
    const TemporaryFolder folder;
    // All 40 ticks, 10 ms apart from 53.512 s, fall in second 53 and so in one file, which the
    // 700-byte limit cuts short.
    veltar::testing::RunWithFileSizeLimit(700, [&] {
        RotatingRecording run(Every(folder / "run.csv", 1s));
        for (int k = 0; k < 40; ++k)
            run.recording->TickDone(PollTick(k * 10ms, k));
        EXPECT_TRUE(run.recording->Failed());
        EXPECT_FALSE(run.recording->Stop("error"));
    });
    // The first file filled: its rows up to the last line end are whole (a
    // write cut by the limit leaves at most a part of one row after them,
    // which readers leave out), and no later file was begun.
    const std::string text = TemporaryFolder::ReadBytes(folder / "run-20261217T092653Z.csv");
    // Cut after the last line end, dropping any part row left by the cut write.
    const std::vector<std::string> lines = Lines(text.substr(0, text.rfind('\n') + 1));
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], CsvHeader);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(CsvFields(lines[i]).size(), CsvFields(CsvHeader).size()) << lines[i];
    EXPECT_EQ(folder.Names(),
        (std::set<std::string> {"run-20261217T092653Z.csv", "run-20261217T092653Z.json"}));
}

} // namespace
} // namespace veltar::record
