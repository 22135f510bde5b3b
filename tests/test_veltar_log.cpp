// veltar-log from end to end: the program itself, run as a child process
// against the unit simulator on a pseudo-terminal in this process. Short
// intervals and row counts keep every run under a few seconds.
#include "command_set.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"
#include "text_lines.h"
#include "veltar_log_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

using Finished = veltar::testing::VeltarLogExit;
using veltar::testing::Lines;

// Splits one CSV line into fields. A double quote toggles quoting and is itself dropped, so a
// comma inside quotes stays in the field: a,"b,c",d gives a, b,c and d. A doubled quote toggles
// twice and so vanishes. The vector starts with one field, so an empty line gives one empty field
// and a trailing comma gives a trailing empty field.
std::vector<std::string> Fields(const std::string &line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Each test gets a simulator on a pseudo-terminal and a fresh work folder. It runs veltar-log once
// or more as a child in that folder and checks its exit status, its standard streams and the files
// it leaves there.
class VeltarLog : public veltar::testing::SimulatorFixture
{
protected:
    // No /dev/ttyS device behind it, for the tests that make the unit vanish.
    std::string PortName() const override { return "COM203"; }

    // Runs veltar-log in the work folder with `args`; `during` runs on this
    // thread while the child runs, with its process id.
    Finished Run(Args args, const std::function<void(pid_t)> &during = {})
    {
        // The child is started first, so `during` sees a live process id it can signal. Only after
        // `during` returns does this wait for the exit and collect the status and both streams.
        const pid_t child = veltar::testing::StartVeltarLog(folder.Path(), std::move(args));
        if (during)
            during(child);
        return veltar::testing::WaitForVeltarLog(child, folder.Path());
    }

    // These arguments come first in every ordinary run, so each test names only the options it is
    // about.
    Args Port() const { return {"--port", PortName()}; }
    Args With(Args more) const
    {
        Args args = Port();
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Both readers take fixed names in the work folder. Tests that pass another --output or --plot
    // read those files directly.
    std::string Csv() const { return TemporaryFolder::ReadBytes(folder / "run.csv"); }
    std::string Json() const { return TemporaryFolder::ReadBytes(folder / "run.json"); }
    // Waits until the CSV holds at least `rows` rows (after its header).
    bool WaitForRows(std::size_t rows, std::chrono::milliseconds timeout) const
    {
        // Polls every 10 ms on a steady clock, so changes to the wall clock cannot stretch the
        // wait. The callers here ignore the result; a timeout simply lets them go on.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            // The +1 skips the header line, so rows=2 needs three lines in the file.
            if (Lines(Csv()).size() >= rows + 1)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TemporaryFolder folder;
};

// The ten columns every data row must match. Fields() on a row is checked for size 10 against
// this.
const std::string Header
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message";

TEST_F(VeltarLog, ACleanRunLeavesRowsAndASidecar)
{
    simulator().SetInputVoltage(1, 1.0);
    simulator().SetInputVoltage(2, -0.5);
    simulator().SetTemperature(21.5);
    // Five samples 40 ms apart with fixed inputs, so every row must read the same voltages and
    // temperature.
    const Finished run = Run(With({"--output", "run.csv", "--samples", "5", "--interval", "40ms"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const auto lines = Lines(Csv());
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0], Header);
    // It starts at -1 so the first row's 0.000 passes the strictly-increasing check below.
    double previous = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 10U);
        // 24 characters is an ISO UTC time with milliseconds and a trailing Z.
        EXPECT_EQ(fields[0].size(), 24U);
        const double elapsed = std::stod(fields[1]);
        EXPECT_EQ(elapsed > previous, true);
        if (i == 1) {
            EXPECT_EQ(fields[1], "0.000");
        }
        previous = elapsed;
        EXPECT_NEAR(std::stod(fields[2]), 1.0, 1e-3);
        EXPECT_EQ(fields[3].substr(0, 2), "0x");
        EXPECT_NEAR(std::stod(fields[4]), -0.5, 1e-3);
        EXPECT_EQ(fields[6], "21.5");
        // The config column reads 0x000000 here, where no configuration option was given.
        EXPECT_EQ(fields[7], "0x000000");
        EXPECT_EQ(fields[8], "ok");
        EXPECT_EQ(fields[9], "");
    }
    const std::string json = Json();
    // Each substring is looked up on its own, so the key order and layout of the sidecar do not
    // matter. The 40 ms interval appears there as 0.04 seconds, and mean_C equals the temperature
    // set above.
    for (const char *part : {"\"program\": \"veltar-log\"", "\"port\": \"COM203\"",
             "\"identity\": \"VELTAR-2T V1.0\"", "\"finished\": true", "\"rows\": 5",
             "\"stop_reason\": \"samples\"", "\"interval_s\": 0.04", "\"output_rate_Hz\": 15",
             "\"thermometer\": true", "\"csv_file\": \"run.csv\"", "\"mean_C\": 21.5"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(json.find(part), std::string::npos) << json;
    }
}

TEST_F(VeltarLog, ASilentUnitGivesNoLinkRowsUntilItAnswers)
{
    // The unit starts silent. The callback waits for two rows, which will be no_link rows, and
    // then lets the unit answer for the rest of the 2.8 s run.
    simulator().SetSilent(true);
    const Finished run
        = Run(With({"--output", "run.csv", "--duration", "2800ms", "--interval", "100ms"}),
            [this](pid_t) {
                WaitForRows(2, 5s);
                simulator().SetSilent(false);
            });
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(Csv());
    ASSERT_GE(lines.size(), 5U) << Csv();
    std::size_t noLink = 0;
    std::size_t ok = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = Fields(lines[i]);
        // Even rows written while the unit is silent carry the configuration record.
        EXPECT_EQ(fields[7], "0x000000") << "the record in force, no_link rows too";
        if (fields[8] == "no_link") {
            // Any no_link row after an ok row fails: the link loss must come only before the unit
            // answers.
            EXPECT_EQ(ok, 0U) << "no_link after the unit came back: " << lines[i];
            EXPECT_EQ(fields[9], "Нет связи с устройством");
            // All five measurement fields must be empty. Concatenating them checks this in one
            // comparison.
            EXPECT_EQ(fields[2] + fields[3] + fields[4] + fields[5] + fields[6], "");
            ++noLink;
        } else {
            EXPECT_EQ(fields[8], "ok") << lines[i];
            ++ok;
        }
    }
    EXPECT_GE(noLink, 2U);
    EXPECT_GE(ok, 2U);
    // While the link is down the recorder tries once a second, not every interval.
    const double second = std::stod(Fields(lines[2])[1]);
    EXPECT_GE(second, 0.9);
    EXPECT_NE(Json().find("\"stop_reason\": \"duration\""), std::string::npos);
}

TEST_F(VeltarLog, AStatusFaultIsAUnitErrorWithTheStatusLineText)
{
    // The simulator answers the channel-1 read with status 2, while channel 2 and the thermometer
    // still answer normally.
    simulator().SetStatus(veltar::CmdReadChannel1, 2);
    const Finished run = Run(With({"--output", "run.csv", "--samples", "3", "--interval", "40ms"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(Csv());
    ASSERT_EQ(lines.size(), 4U);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = Fields(lines[i]);
        EXPECT_EQ(fields[2] + fields[3], "") << lines[i];
        // Channel 2's code is still filled in, so one channel's fault does not blank the whole
        // row.
        EXPECT_NE(fields[5], "");
        EXPECT_EQ(fields[8], "unit_error");
        EXPECT_EQ(fields[9], "Устройство занято (канал 1)");
    }
}

TEST_F(VeltarLog, AnInterruptEndsWithWholeLinesAndAWholeSidecar)
{
    // No --samples or --duration is given, so the run only ends when SIGINT arrives after six rows
    // are on disk.
    const Finished run
        = Run(With({"--output", "run.csv", "--interval", "40ms"}), [this](pid_t child) {
              WaitForRows(6, 5s);
              ::kill(child, SIGINT);
          });
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string csv = Csv();
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv.back(), '\n');
    const auto lines = Lines(csv);
    ASSERT_GE(lines.size(), 7U);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(Fields(lines[i]).size(), 10U) << lines[i];
    const std::string json = Json();
    // The trailing comma keeps a count of 7 from matching a "rows": 70, and it ties the sidecar's
    // count to the rows actually in the CSV.
    EXPECT_NE(json.find("\"rows\": " + std::to_string(lines.size() - 1) + ","), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"stop_reason\": \"signal\""), std::string::npos);
    EXPECT_EQ(json.back(), '\n');
    // The sidecar must end in a closing brace and newline, which shows it was written in full
    // after the signal.
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
}

TEST_F(VeltarLog, AnExistingFileIsRefusedAppendedOrReplaced)
{
    // Two lines: the current header and one no_link row. The three runs below share this file, so
    // their order matters.
    const std::string old = Header + "\n2026-01-01T00:00:00.000Z,0.000,,,,,,0x020000,no_link,x\n";
    TemporaryFolder::WriteBytes(folder / "run.csv", old);
    // The first run has neither --append nor --force, so it is refused. The file must stay byte
    // for byte the same, and no sidecar may appear.
    Finished run = Run(With({"--output", "run.csv", "--samples", "1", "--interval", "40ms"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("run.csv: the file exists; --append adds rows to it, --force replaces it"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(Csv(), old);
    EXPECT_FALSE(std::filesystem::exists(folder / "run.json"));

    // With --append, two rows are added after the two old lines, for four in all, and the old
    // bytes stay as a prefix.
    run = Run(With({"--output", "run.csv", "--samples", "2", "--interval", "40ms", "--append"}));
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(Csv());
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(Csv().substr(0, old.size()), old);
    EXPECT_EQ(Fields(lines[3])[8], "ok");

    // With --force, the file is rewritten as a header plus the one new sample.
    run = Run(With({"--output", "run.csv", "--samples", "1", "--interval", "40ms", "--force"}));
    ASSERT_EQ(run.status, 0) << run.err;
    lines = Lines(Csv());
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], Header);
}

TEST_F(VeltarLog, AFileFromBeforeTheConfigColumnIsNotAppendedTo)
{
    // The header lacks the config column and so has nine columns. With --append the run must stop
    // with status 1 and leave the file untouched.
    const std::string old
        = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,status,message\n"
          "2026-01-01T00:00:00.000Z,0.000,,,,,,no_link,x\n";
    TemporaryFolder::WriteBytes(folder / "run.csv", old);
    const Finished run
        = Run(With({"--output", "run.csv", "--samples", "1", "--interval", "40ms", "--append"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("run.csv: written before the config column, so new rows would not match "
                           "its header; nothing appended (record to a new file, or --force "
                           "replaces it)"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(Csv(), old);
}

TEST_F(VeltarLog, TheConfigurationArrivesAtTheUnitAsTheRightRecord)
{
    // The settings file and the command-line options together make up the configuration. The test
    // checks only the record the simulator received, not how the two sources combine.
    TemporaryFolder::WriteBytes(
        folder / "veltar.ini", "[General]\nUseT=0\n[Global]\nMode=2\nGain1=13\nGain2=0\n");
    const Finished run = Run(With({"--output", "run.csv", "--samples", "2", "--interval", "40ms",
        "--settings", "veltar.ini", "--gain2", "64", "--test2", "on", "--polarity", "unipolar",
        "--buffer", "on", "--fmod", "256", "--range", "1.25"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto received = simulator().LastConfigurationReceived();
    ASSERT_TRUE(received);
    // The expected record is compared field by field with what the simulator last received.
    EXPECT_EQ(*received, (veltar::sim::UnitConfig {0x76, 13, 0x0E}));
    // UseT=0: the thermometer is never asked and its column stays empty.
    for (const auto &frame : simulator().Frames())
        EXPECT_NE(frame.cmd, veltar::CmdReadThermometer);
    // The header's seventh field is "temp_C". Every data row must leave that field empty because
    // UseT=0.
    for (const auto &line : Lines(Csv()))
        EXPECT_EQ(Fields(line)[6], line == Lines(Csv())[0] ? "temp_C" : "");
    EXPECT_NE(Json().find("\"mode\": \"0x76\""), std::string::npos);
    EXPECT_NE(Json().find("\"thermometer\": false"), std::string::npos);
}

TEST_F(VeltarLog, WithoutOutputRowsGoToStandardOutputAndFiguresToStandardError)
{
    // With no --output, the rows must appear on standard output and the --stats figures on
    // standard error.
    const Finished run = Run(With({"--samples", "3", "--interval", "40ms", "--stats"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4U) << run.out;
    EXPECT_EQ(lines[0], Header);
    EXPECT_NE(run.err.find("эффективное разрешение"), std::string::npos) << run.err;
    // A 40 ms interval triggers a warning on standard error, but the run still succeeds.
    EXPECT_NE(run.err.find("warning: --interval 40ms is shorter than the conversion period"),
        std::string::npos);
    // Only these two files may be in the folder, so no CSV, sidecar or other file was written.
    EXPECT_EQ(folder.Names(), (std::set<std::string> {"stdout.txt", "stderr.txt"}));
}

// After the configuration write the first rows still carry the old record's
// conversion: at 3.75 Hz the rows within 800 ms of the first are settling,
// counted apart, and the figures take only the others.
TEST_F(VeltarLog, SettlingRowsAfterTheWriteStayOutOfTheFigures)
{
    // Gain 128 changes the record, so a configuration write happens. Twelve rows 100 ms apart put
    // about eight of them before 0.8 s.
    const Finished run = Run(With({"--output", "run.csv", "--gain1", "128", "--rate", "3.75",
        "--interval", "100ms", "--samples", "12", "--stats"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(Csv());
    ASSERT_EQ(lines.size(), 13U);
    // From the file's own columns: rows before 0.800 s settle.
    std::size_t settling = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = Fields(lines[i]);
        // Every row carries the record that was written, settling rows included.
        EXPECT_EQ(fields[7], "0x020700");
        ASSERT_EQ(fields[8], "ok") << lines[i];
        settling += std::stod(fields[1]) < 0.8 ? 1 : 0;
    }
    // At least seven rather than exactly eight, which leaves room for rows that fall a little
    // late.
    EXPECT_GE(settling, 7U);
    const std::string json = Json();
    // n plus settling_excluded must equal the twelve rows. The exact line breaks and indentation
    // tie this check to the sidecar's layout.
    const std::string counts = "\"n\": " + std::to_string(12 - settling)
        + ",\n        \"full_scale_excluded\": 0,\n        \"settling_excluded\": "
        + std::to_string(settling) + ",";
    EXPECT_NE(json.find("\"channel\": 1,\n        \"gain\": 128,"), std::string::npos) << json;
    EXPECT_NE(json.find(counts), std::string::npos) << counts << json;
    EXPECT_NE(run.out.find("при установлении"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("девиация Аллана"), std::string::npos) << run.out;
}

TEST_F(VeltarLog, ASweepPrintsTheDataSheetTableAndWritesItsFiles)
{
    const Finished run = Run(With({"--sweep", "--sweep-rates", "15", "--sweep-gains", "1,2",
        "--samples", "20", "--output", "noise.csv", "--plot", "noise.svg", "--raw", "raw.csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("RMS µV (peak-to-peak µV)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("gain 2"), std::string::npos) << run.out;
    const auto table = Lines(TemporaryFolder::ReadBytes(folder / "noise.csv"));
    // A header plus four data rows of fourteen columns each. Column 4 holds the sample count given
    // by --samples.
    ASSERT_EQ(table.size(), 5U);
    EXPECT_EQ(table[0].substr(0, 24), "rate_Hz,gain,channel,inp");
    EXPECT_EQ(Fields(table[4]).size(), 14U);
    EXPECT_EQ(Fields(table[4])[4], "20");
    // The sidecar takes its name from noise.csv, not from a fixed name.
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "noise.json").find("\"stop_reason\": \"sweep\""),
        std::string::npos);
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "noise.svg").find("</svg>"), std::string::npos);
    // A header plus 23 lines for each of the two gains.
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(folder / "raw.csv")).size(), 1U + 2 * 23U);
}

TEST_F(VeltarLog, PlotWritesAnSvgAndAPngOfTheRun)
{
    Finished run = Run(With({"--output", "run.csv", "--samples", "4", "--interval", "40ms",
        "--plot", "run.svg", "--stats"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = TemporaryFolder::ReadBytes(folder / "run.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // With --output given, the --stats figures go to standard output.
    EXPECT_NE(run.out.find("Канал 1"), std::string::npos) << "figures on standard output";
    EXPECT_NE(Json().find("\"rms_noise_uV\""), std::string::npos);

    // A chart already there is refused before the run, or replaced with --force.
    run = Run(With({"--output", "other.csv", "--samples", "2", "--plot", "run.svg"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("run.svg: the chart exists; --force replaces it"), std::string::npos)
        << run.err;
    EXPECT_EQ(TemporaryFolder::ReadBytes(folder / "run.svg"), svg);
    EXPECT_FALSE(std::filesystem::exists(folder / "other.csv"));
    // The old chart is replaced with a few bytes, so the check below shows --force wrote a whole
    // new SVG.
    TemporaryFolder::WriteBytes(folder / "run.svg", "old");
    run = Run(With({"--samples", "2", "--interval", "40ms", "--plot", "run.svg", "--force"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "run.svg").find("</svg>"), std::string::npos);

    // The uppercase .PNG extension still selects PNG output.
    run = Run(With(
        {"--output", "run2.csv", "--samples", "2", "--interval", "40ms", "--plot", "run.PNG"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string png = TemporaryFolder::ReadBytes(folder / "run.PNG");
    ASSERT_GT(png.size(), 24U);
    // This is the eight-byte PNG signature.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes at `at` as a big-endian unsigned number. Bytes 16 and 20 are the width and
    // height of the IHDR chunk, which follows the signature and the chunk's length and type
    // fields.
    const auto be32 = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24U)
            | (static_cast<unsigned char>(png[at + 1]) << 16U)
            | (static_cast<unsigned char>(png[at + 2]) << 8U)
            | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1600U);
    EXPECT_EQ(be32(20), 900U);
}

TEST_F(VeltarLog, NoPortOrNoUnitIsStatusOneAndABadOptionTwo)
{
    // A port that cannot be opened ends with status 1 and exactly this one line on standard error.
    Finished run = Run({"--port", "COM251", "--samples", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veltar-log: cannot open COM251\n");

    simulator().SetSilent(true);
    // With no --samples, the 300 ms connect timeout is what ends the run. The CSV and the sidecar
    // are still written, and the first data row is no_link.
    run = Run(With({"--output", "run.csv", "--connect-timeout", "300ms"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no unit answered on COM203 within 300ms"), std::string::npos)
        << run.err;
    EXPECT_NE(Json().find("\"stop_reason\": \"no_unit\""), std::string::npos);
    EXPECT_EQ(Fields(Lines(Csv()).at(1))[8], "no_link");

    // A bad option value gives status 2 and a message listing the allowed gains. --help gives
    // status 0 and the usage on standard output.
    run = Run(With({"--gain1", "3"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "veltar-log: --gain1 3: allowed are 1, 2, 4, 8, 16, 32, 64 and 128\n");
    run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--connect-timeout"), std::string::npos);
}

} // namespace
