// The history window's cost: the front end's CPU with the window open and
// following at two ticks a second against the paced simulator (a child
// process), beside the same front end without it; the time to repaint the
// chart at 1600 x 900 with a day of rows kept; and the peak memory with a
// day of rows kept and the window open. Runs the real window classes on the
// offscreen platform (or the display given in QT_QPA_PLATFORM).
//
//   bench_history [seconds per phase, default 20]
#include "bench_support.h"
#include "fake_operator_dialogs.h"
#include "history_chart.h"
#include "history_window.h"
#include "measurements.h"
#include "row_ring.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"
#include "veltar_main.h"
#include "window_bench.h"
#include "wsp32_frame_library.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace veltar;

constexpr const char *ChildPort = "COM222";

// Runs the event loop for `seconds`; the front end's CPU as % of one core.
double RunFor(double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, &QCoreApplication::quit);
    QApplication::exec();
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
}

// A day of rows before `end` seconds, half a second apart: a noisy drifting
// level on both channels, the temperature, and a lost tick now and then.
void FillADay(Measurements &measurements, double end)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3);
    const std::size_t count = RowRing::DefaultCapacity;
    for (std::size_t i = 0; i < count; ++i) {
        record::TickRow row;
        row.elapsed = end - static_cast<double>(count - i) * 0.5;
        const double drift = 2000 * std::sin(static_cast<double>(i) / 9000.0);
        const auto code1 = static_cast<std::int32_t>(0x400000 + drift + noise(random));
        const auto code2 = static_cast<std::int32_t>(0x200000 - drift / 2 + noise(random));
        row.channel1 = {true, false, code1, code1 * 2.98e-7};
        row.channel2 = {true, false, code2, code2 * 2.98e-7};
        row.hasTemperature = true;
        row.temperature = 24 + drift / 4000;
        if (i % 5000 == 4999) {
            row.channel1 = {};
            row.channel2 = {};
            row.hasTemperature = false;
            row.status = record::RowStatus::NoLink;
            row.message = "Нет связи с устройством";
        }
        measurements.KeepRow(std::move(row));
    }
}

double MedianRepaintMs(HistoryChart &chart, int runs)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        chart.render(&image);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessNamed();
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 20.0;
    QApplication app(argc, argv);
    veltar::testing::TempConfigHome home;
    TemporaryFolder folder;
    const SettingsLocation location = WindowSettings(folder, 222, true, HistoryTenMinutes);

    SimulatorProcess simulator(ChildPort, home.PortDirectory() / ChildPort);
    if (!simulator.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    Wsp32FrameLibrary library;
    TForm1 form(library, location, ".");
    form.show();
    std::printf("veltar-sim as a child process, 19200-baud pacing; %.0f s a phase; "
                "CPU is the front end's own, as %% of one core\n",
        seconds);

    const double alone = RunFor(seconds);
    std::printf("main window alone:                        CPU %5.2f %%  peak %5.1f MiB\n", alone,
        StatusMiB("VmHWM:"));

    veltar::testing::FakeOperatorDialogs dialogs;
    {
        Measurements measurements(form, location, dialogs);
        measurements.ShowHistory();
        measurements.Window()->resize(1200, 800);
        const double following = RunFor(seconds);
        std::printf("history window open, following 10 min:   CPU %5.2f %%  (%.2f x alone), "
                    "%zu rows\n",
            following, following / alone, measurements.Rows().Size());
    }

    // A day of rows kept, the window open and following them all.
    {
        Measurements measurements(form, location, dialogs);
        FillADay(measurements, -0.5);
        measurements.ShowHistory();
        HistoryWindow &window = *measurements.Window();
        window.resize(1600, 1100);
        window.SpanList->setCurrentIndex(3);
        Q_EMIT window.SpanList->activated(3);
        const double dayCpu = RunFor(seconds);
        std::printf("a day of rows, window following all:     CPU %5.2f %%  (%.2f x alone)  "
                    "peak %5.1f MiB\n",
            dayCpu, dayCpu / alone, StatusMiB("VmHWM:"));

        HistoryChart chart(measurements.Rows());
        chart.resize(1600, 900);
        const struct
        {
            const char *name;
            double span;
        } spans[] = {{"everything", 0}, {"1 h", 3600}, {"10 min", 600}, {"1 min", 60}};
        for (const auto &span : spans) {
            chart.SetSpan(span.span);
            std::printf("repaint 1600 x 900, %zu rows kept, %-10s median %6.2f ms\n",
                measurements.Rows().Size(), span.name, MedianRepaintMs(chart, 31));
        }
        std::printf("peak memory of the process:               %5.1f MiB\n", StatusMiB("VmHWM:"));
    }
    form.SetTickObserver(nullptr);
    library.CloseCOM();
    return 0;
}
