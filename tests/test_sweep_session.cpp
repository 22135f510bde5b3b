// The noise sweep against the unit simulator on a pseudo-terminal, through
// libwsp32, with a fixed seed and a few short steps: the noise it finds
// against the simulator's own table, the files it leaves, the time it
// takes, a link lost in the middle of a step, and a stop.
#include "noise_table.h"
#include "output_rate.h"
#include "recorder_options.h"
#include "simulator_fixture.h"
#include "stop_signals.h"
#include "sweep_session.h"
#include "temporary_folder.h"
#include "text_lines.h"
#include "wsp32_frame_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <thread>

namespace veltar::recorder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using veltar::testing::Lines;

// Fixture for the whole sweep against the simulator: each test adjusts options and sweep after
// SetUp, then calls Run once and checks results, output, errors and wall.
class SweepSessionTest : public testing::SimulatorFixture
{
protected:
    std::string PortName() const override { return "COM207"; }
    // The base SetUp runs first; when it marks the test skipped, the simulator is left untouched
    // and the options stay unset.
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        if (IsSkipped())
            return;
        simulator().BehaveAsConverter();
        // A fixed seed makes the simulator's noise repeat from run to run, so the tolerances below
        // hold every time.
        simulator().SetSeed(7);
        simulator().SetTemperature(24.0);
        // The sweep opens the same port name this fixture overrides.
        options.port = PortName();
        options.output = (folder / "noise.csv").string();
        options.quiet = true;
        sweep.sweep = true;
        // One rate and two gains give two steps; with two channels a step, that is four results.
        sweep.rates = {15};
        sweep.gains = {1, 128};
        sweep.samples = 100;
        // The raw file takes one row per poll, settling polls included, and the first test counts
        // them.
        sweep.raw = (folder / "raw.csv").string();
    }

    // Runs the sweep; its output and messages kept.
    int Run()
    {
        // Both streams are temporary files; ReadAll reads them back and closes them once the
        // session has finished.
        std::FILE *out = std::tmpfile();
        std::FILE *messages = std::tmpfile();
        Wsp32FrameLibrary library;
        SweepSession session(options, sweep, library, out, messages);
        // The clock starts after the session is built, so wall covers only Run.
        const auto start = Clock::now();
        const int status = session.Run();
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        // Results are copied out while the session is still alive.
        results = session.Results();
        output = ReadAll(out);
        errors = ReadAll(messages);
        return status;
    }
    // Rewinds first because the session left the position at the end, reads in 4 KB chunks until
    // fread returns 0, then closes the file, so each file can be read only once.
    static std::string ReadAll(std::FILE *file)
    {
        std::rewind(file);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
        return text;
    }

    TemporaryFolder folder;
    RecorderOptions options;
    SweepOptions sweep;
    std::vector<SweepResult> results;
    std::string output;
    std::string errors;
    double wall = 0;
};

TEST_F(SweepSessionTest, FindsTheSimulatorsNoiseAndWritesItsFiles)
{
    ASSERT_EQ(Run(), 0) << errors;
    // 1 rate × 2 gains × 2 channels = 4.
    ASSERT_EQ(results.size(), 4U);
    for (const SweepResult &r : results) {
        SCOPED_TRACE(std::to_string(r.step.gain) + " ch" + std::to_string(r.channel));
        EXPECT_EQ(r.figures.count, 100U);
        // At 15 Hz the first three polls of a step are counted as settling and left out of the
        // 100.
        EXPECT_EQ(r.figures.settlingCount, 3U);
        const double expected
            = sim::TypicalNoiseMicrovolts(r.step.config.Mode, r.step.config.Gain1);
        // The simulator's own typical noise for this mode and gain byte, within 15 %.
        EXPECT_NEAR(r.figures.sigmaMicrovolts, expected, 0.15 * expected);
        // The internal zero: the mean is within a few σ of 0 V.
        EXPECT_LT(std::abs(r.figures.meanVolts) * 1e6, 5 * expected);
        // The simulator was set to 24.0 °C in SetUp, so every result must carry a temperature.
        ASSERT_TRUE(r.temperature);
        EXPECT_NEAR(static_cast<double>(*r.temperature), 24.0, 0.5);
    }
    const auto table = Lines(TemporaryFolder::ReadBytes(folder / "noise.csv"));
    // Header plus one line per result.
    ASSERT_EQ(table.size(), 5U);
    EXPECT_EQ(table[0], std::string(SweepHeader));
    // rfind with position 0 is a prefix test: the first line is gain 1 on channel 1, and the last
    // is gain 128 on channel 2.
    EXPECT_EQ(table[1].rfind("15,1,1,zero,100,", 0), 0U) << table[1];
    EXPECT_EQ(table[4].rfind("15,128,2,zero,100,", 0), 0U) << table[4];
    const std::string json = TemporaryFolder::ReadBytes(folder / "noise.json");
    EXPECT_NE(json.find("\"stop_reason\": \"sweep\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"settling_excluded\": 3"), std::string::npos);
    EXPECT_NE(json.find("\"allan_deviation\": ["), std::string::npos);
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
    // The raw rows: 2 × (3 + 100) polls, every one with its record.
    const auto raw = Lines(TemporaryFolder::ReadBytes(folder / "raw.csv"));
    // Header plus 2 steps × (3 settling + 100) polls = 207 lines.
    ASSERT_EQ(raw.size(), 1U + 206U);
    // The first poll's record has gain byte 0x08 (gain 1) on both channels, and the last has 0x0F
    // (gain 128).
    EXPECT_NE(raw[1].find(",0x000808,ok,"), std::string::npos) << raw[1];
    EXPECT_NE(raw[206].find(",0x000F0F,ok,"), std::string::npos) << raw[206];
    EXPECT_NE(output.find("gain 128"), std::string::npos) << output;
    // Generous here; the benchmark measures it against 10 %.
    const double bound = std::chrono::duration<double>(
        ConversionsTime(PlanSweep(sweep.rates, sweep.gains, sweep.input, {}), 100))
                             .count();
    // The bound is the planned conversion time for 100 samples; 1.5 × plus one second leaves room
    // for a slow machine.
    EXPECT_LT(wall, 1.5 * bound + 1.0);
}

TEST_F(SweepSessionTest, ALostLinkRepeatsTheStep)
{
    // One gain and 40 samples: 43 polls of about 70 ms make the step last about 3 s.
    sweep.gains = {4};
    sweep.samples = 40;
    // The link goes silent from 1.5 s to 2.7 s, inside the first step.
    std::thread fault([this] {
        std::this_thread::sleep_for(1500ms);
        simulator().SetSilent(true);
        std::this_thread::sleep_for(1200ms);
        simulator().SetSilent(false);
    });
    const int status = Run();
    // Joined before any assertion, so the simulator always speaks again before teardown.
    fault.join();
    ASSERT_EQ(status, 0) << errors;
    EXPECT_NE(errors.find("link lost at step 1; it is repeated"), std::string::npos) << errors;
    ASSERT_EQ(results.size(), 2U);
    // The repeated step still delivers all 40 readings.
    EXPECT_EQ(results[0].figures.count, 40U);
    const auto table = Lines(TemporaryFolder::ReadBytes(folder / "noise.csv"));
    // Header plus two lines: the lost attempt leaves no row in the table.
    EXPECT_EQ(table.size(), 3U);
    // The raw file keeps the polls that found no link.
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "raw.csv").find(",no_link,"), std::string::npos);
}

TEST_F(SweepSessionTest, AStopKeepsTheStepsDone)
{
    // The handler must be in place before SIGINT is raised, or the signal would take its default
    // action.
    ASSERT_TRUE(StopSignals::Install());
    sweep.gains = {1, 2, 4, 8};
    sweep.samples = 20;
    // A step takes 23 × 70 ms = 1.6 s: the stop comes during the second.
    std::thread stop([] {
        std::this_thread::sleep_for(2500ms);
        std::raise(SIGINT);
    });
    const int status = Run();
    stop.join();
    StopSignals::Restore();
    EXPECT_EQ(status, 0) << errors;
    // Only the first step's two channels survive; the interrupted second step is dropped.
    EXPECT_EQ(results.size(), 2U);
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(folder / "noise.csv")).size(), 3U);
    EXPECT_NE(TemporaryFolder::ReadBytes(folder / "noise.json").find("\"stop_reason\": \"signal\""),
        std::string::npos);
}

} // namespace
} // namespace veltar::recorder
