// A long run of the program: the main window polling veltar-sim (a child
// process at 19200-baud pacing, with random faults on one request in ten:
// silence, statuses, wrong echoes, garbage), the history window open and
// following, and a recording going, on the program's own timer. Prints the
// peak memory, the growth of the resident memory over the last half of the
// run, the CPU, the rows written beside the ticks that ran, and whether the
// recording is whole at the end. Not a test: it takes its time.
//
//   bench_long_run [minutes, default 10]
#include "bench_support.h"
#include "fake_operator_dialogs.h"
#include "history_window.h"
#include "measurements.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"
#include "veltar_main.h"
#include "window_bench.h"
#include "wsp32_frame_library.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace veltar;
using Clock = std::chrono::steady_clock;

constexpr const char *ChildPort = "COM225";

long long CountLines(const std::string &text)
{
    return static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
}

struct Sample
{
    double seconds;
    double rssMiB;
};

// Ticks the timer ran, counted after each (the window's own handler runs
// first); a bring-up that found the unit makes no row.
struct TickCount
{
    long long ticks = 0;
    long long bringUpsFound = 0;
    bool wasReady = false;
};

void CountTicks(TForm1 &form, TickCount &count)
{
    count.wasReady = form.LinkReady();
    QObject::connect(form.Timer, &QTimer::timeout, &form, [&form, &count] {
        ++count.ticks;
        if (!count.wasReady && form.LinkReady())
            ++count.bringUpsFound;
        count.wasReady = form.LinkReady();
    });
}

// Memory at the half of the run and at its end, the CPU, the rows beside the
// ticks, and whether the recording's sidecar is whole.
void PrintFigures(const std::vector<Sample> &samples, double wall, double cpu,
    const TickCount &count, const std::filesystem::path &csv)
{
    // The resident memory at the half of the run, and at its end.
    const auto half = std::find_if(samples.begin(), samples.end(),
        [&](const Sample &sample) { return sample.seconds >= wall / 2; });
    const double growth = samples.back().rssMiB - half->rssMiB;
    const long long rows = CountLines(TemporaryFolder::ReadBytes(csv)) - 1;
    auto sidecarPath = csv;
    const std::string sidecar = TemporaryFolder::ReadBytes(sidecarPath.replace_extension(".json"));
    const bool finished = sidecar.find("\"finished\": true") != std::string::npos;
    const bool sidecarRows
        = sidecar.find("\"rows\": " + std::to_string(rows) + ",") != std::string::npos;
    std::printf("peak memory (VmHWM)                  %7.1f MiB\n", StatusMiB("VmHWM:"));
    std::printf("resident at the half, at the end     %7.1f MiB, %.1f MiB\n", half->rssMiB,
        samples.back().rssMiB);
    std::printf("growth over the last half            %7.3f MiB   (target <= 1 MiB)\n", growth);
    std::printf("CPU                                  %7.3f %% of one core\n", cpu);
    std::printf("ticks; bring-ups that found the unit (they make no row); rows written\n"
                "                                     %lld; %lld; %lld   (target: rows = ticks - "
                "those bring-ups)\n",
        count.ticks, count.bringUpsFound, rows);
    std::printf("recording whole at the end           %s (sidecar finished: %s, its rows match "
                "the file: %s)\n",
        finished && sidecarRows ? "yes" : "NO", finished ? "yes" : "no",
        sidecarRows ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessNamed();
    const double minutes = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 10.0;
    QApplication app(argc, argv);
    veltar::testing::TempConfigHome home;
    TemporaryFolder folder;
    const SettingsLocation location = WindowSettings(folder, 225, true, HistoryTenMinutes);
    const auto csv = folder / "long.csv";

    SimulatorProcess simulator(
        ChildPort, home.PortDirectory() / ChildPort, {"--random-faults", "0.1"});
    if (!simulator.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    Wsp32FrameLibrary library;
    TForm1 form(library, location, ".");
    form.show();
    veltar::testing::FakeOperatorDialogs dialogs;
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    Measurements measurements(form, location, dialogs);
    measurements.ShowHistory();
    measurements.Window()->resize(1200, 800);
    measurements.StartRecording();
    if (!measurements.Recording()) {
        std::fprintf(stderr, "the recording did not start\n");
        return 1;
    }
    TickCount count;
    CountTicks(form, count);
    std::printf("veltar-sim --pacing --random-faults 0.1 as a child process; history window "
                "open and following, recording; %.1f min\n",
        minutes);
    std::fflush(stdout);
    const bool progress = isatty(STDERR_FILENO) != 0;
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    std::vector<Sample> samples {{0, StatusMiB("VmRSS:")}};
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        samples.push_back({seconds, StatusMiB("VmRSS:")});
        if (progress)
            std::fprintf(stderr, "\r%5.0f / %.0f s  %lld ticks  RSS %.1f MiB ", seconds,
                minutes * 60, count.ticks, samples.back().rssMiB);
    });
    sampler.start(5000);
    QTimer::singleShot(static_cast<int>(minutes * 60000), &app, &QCoreApplication::quit);
    QApplication::exec();
    if (progress)
        std::fprintf(stderr, "\n");
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
    samples.push_back({wall, StatusMiB("VmRSS:")});
    measurements.StopRecording();
    form.SetTickObserver(nullptr);
    library.CloseCOM();
    PrintFigures(samples, wall, cpu, count, csv);
    return 0;
}
