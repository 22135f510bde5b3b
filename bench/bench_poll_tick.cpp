// Duration of a poll tick (with and without the thermometer) and of a link
// bring-up through libwsp32 against the simulator at 19200-baud pacing, as a
// ratio to the wire time of their bytes, and the CPU time that one tick costs
// the front end itself: with veltar-sim as a child process (this process's
// CPU time is the front end's alone), with the simulator on a thread of this
// process (the calling thread's CPU time is the front end's), and with a
// library that answers at once (the poll cycle's own work).
#include "bench_figures.h"
#include "command_set.h"
#include "instant_frame_library.h"
#include "link_texts.h"
#include "poll_cycle.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "status_texts.h"
#include "unit_simulator.h"
#include "wsp32_frame_library.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace veltar;
using Clock = std::chrono::steady_clock;

// Far above any /dev/ttyS device of the machine.
constexpr const char *ChildPort = "COM221";
constexpr const char *ThreadPort = "COM222";
constexpr int Runs = 100;

// A display that keeps nothing but what the benchmark checks.
class QuietDisplay final : public LinkDisplay
{
public:
    void SetCell(Cell, const std::string &) override { }
    void SetStatus(const std::string &text) override { status = text; }
    void SetPeriod(int) override { }
    bool UseThermometer() const override { return useThermometer; }

    bool useThermometer = false;
    std::string status;
};

double CpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Figures
{
    double medianMs = 0;
    double cpuMsPerRun = 0; // process CPU time
    double threadCpuMsPerRun = 0; // the calling thread's CPU time
    int failed = 0;
};

// Runs `step` `runs` times; `ok` tells whether one run succeeded.
Figures Measure(const std::function<void()> &step, const std::function<bool()> &ok, int runs)
{
    Figures figures;
    std::vector<double> times;
    const double cpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        figures.failed += ok() ? 0 : 1;
    }
    figures.cpuMsPerRun = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / runs;
    figures.threadCpuMsPerRun = (CpuMs(CLOCK_THREAD_CPUTIME_ID) - threadStart) / runs;
    figures.medianMs = Median(times);
    return figures;
}

void Print(const char *name, const Figures &figures, double wireMs)
{
    if (wireMs > 0) {
        std::printf("%-38s %9.3f %8.1f %7.3f %11.4f %11.4f %6d\n", name, figures.medianMs, wireMs,
            figures.medianMs / wireMs, figures.cpuMsPerRun, figures.threadCpuMsPerRun,
            figures.failed);
    } else {
        std::printf("%-38s %9.4f %8s %7s %11.4f %11.4f %6d\n", name, figures.medianMs, "-", "-",
            figures.cpuMsPerRun, figures.threadCpuMsPerRun, figures.failed);
    }
}

// A frame library that answers every request at once with a fixed reply:
// what is left of a tick is the poll cycle's own work.
class InstantLibrary final : public InstantFrameLibrary
{
protected:
    void Reading(std::uint8_t, std::uint8_t *data) override
    {
        static constexpr std::uint8_t reading[] = {0, 0x56, 0x34, 0x12, 16, 7};
        std::copy(std::begin(reading), std::end(reading), data);
    }
};

// Bring-up and poll ticks through `library`, one line each.
void RunSuite(FrameLibrary &library, int runs, bool onTheWire)
{
    CommandSet commands(library);
    DeviceConfig config {0, 0, 0};
    StatusTexts texts;
    texts.Fill();
    QuietDisplay display;
    PollCycle cycle(commands, config, texts, display, ".");

    const auto bringUp = [&] {
        cycle.LinkReady = false;
        cycle.HoldStatus = false;
        cycle.TimerTimer();
    };
    const auto bringUpOk = [&] { return cycle.LinkReady && display.status == ProductIdentity; };
    const auto pollTick = [&] { cycle.TimerTimer(); };
    const auto pollOk
        = [&] { return cycle.LinkReady && !cycle.HoldStatus && display.status == ProductIdentity; };

    for (int warm = 0; warm < 5; ++warm)
        bringUp();
    std::printf("%-38s %9s %8s %7s %11s %11s %6s\n", "", "median ms", "wire ms", "ratio",
        "process cpu", "thread cpu", "failed");
    Print("bring-up (3, 4)", Measure(bringUp, bringUpOk, runs), onTheWire ? 21.9 : 0);
    cycle.TimerTimer(); // the first poll after a bring-up keeps the status line
    display.useThermometer = false;
    Print("poll tick (6, 7)", Measure(pollTick, pollOk, runs), onTheWire ? 16.7 : 0);
    display.useThermometer = true;
    Print("poll tick with thermometer (8, 6, 7)", Measure(pollTick, pollOk, runs),
        onTheWire ? 25.5 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    veltar::testing::TempConfigHome home;

    std::printf("veltar-sim as a child process, 19200-baud pacing, no turnaround, %d runs each;\n"
                "process cpu is the front end's own CPU time per run\n",
        Runs);
    {
        SimulatorProcess simulator(ChildPort, home.PortDirectory() / ChildPort);
        Wsp32FrameLibrary library;
        if (!simulator.Started() || !library.OpenCOM(ChildPort, 19200)) {
            std::fprintf(
                stderr, "cannot start veltar-sim (%s) or open %s\n", VELTAR_SIM_PATH, ChildPort);
            return 1;
        }
        RunSuite(library, Runs, true);
        library.CloseCOM();
    }

    std::printf("\nthe simulator in this process on its own thread, same settings;\n"
                "thread cpu is the front end's own CPU time per run\n");
    {
        sim::UnitSimulator simulator(ThreadPort);
        Wsp32FrameLibrary library;
        const auto started = simulator.Start();
        if (!started || !library.OpenCOM(ThreadPort, 19200)) {
            std::fprintf(stderr, "cannot start the simulator: %s\n",
                started ? "its port does not open" : started.Message().c_str());
            return 1;
        }
        simulator.SetPacing(true);
        RunSuite(library, Runs, true);
        library.CloseCOM();
    }

    std::printf(
        "\nthe poll cycle alone, a library that answers at once, %d runs each\n", 100 * Runs);
    InstantLibrary instant;
    RunSuite(instant, 100 * Runs, false);
    return 0;
}
