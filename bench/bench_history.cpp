// The history window's cost, each figure beside its target:
// - the program's processor time with the history window open and following
//   at the default interval, beside the same program with the window closed,
//   side by side in one run: each program is a child process of its own
//   polling its own paced simulator (veltar-sim, 19200 baud) over the same
//   stretch of time, and measures its own user and system time
//   (getrusage), so the load of a shared machine falls on all of them alike;
//   each keeps a day of rows, as a window left open for days does; the
//   seconds are shared out over rounds, each with the programs started in
//   another order, so that none always has the same place among them;
// - beside them, the program with a bare second window that has one pixel
//   repainted a tick: the part of the figure any second window painting
//   once a tick costs, whatever it paints;
// - a repaint of the chart at 1600 x 900 with a day of rows (172,800): a full
//   one, painted afresh, and the window's own after one new row, as
//   processor time of the painting thread (median);
// - the peak memory of the program with the window open.
// Runs the real window classes on the offscreen platform (or the display
// given in QT_QPA_PLATFORM).
//
//   bench_history [seconds side by side, default 60] [rounds, default 3]
#include "bench_figures.h"
#include "bench_support.h"
#include "chart.h"
#include "fake_operator_dialogs.h"
#include "history_chart.h"
#include "history_window.h"
#include "measurements.h"
#include "row_ring.h"
#include "side_by_side.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"
#include "tick_outcome.h"
#include "veltar_main.h"
#include "window_bench.h"
#include "wsp32_frame_library.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace veltar;

constexpr double WarmUpSeconds = 5;

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Row i of a day of rows half a second apart, the last one at `end`: a noisy
// drifting level on both channels, the temperature, a lost tick now and then.
record::TickRow DayRow(std::size_t i, double end, std::mt19937 &random)
{
    std::normal_distribution<double> noise(0, 3);
    const std::size_t count = RowRing::DefaultCapacity;
    record::TickRow row;
    row.elapsed = end - static_cast<double>(count - 1 - i) * 0.5;
    if (i % 5000 == 4999) {
        row.status = record::RowStatus::NoLink;
        row.message = "Нет связи с устройством";
        return row;
    }
    const double drift = 2000 * std::sin(static_cast<double>(i) / 9000.0);
    const auto code1 = static_cast<std::int32_t>(0x400000 + drift + noise(random));
    const auto code2 = static_cast<std::int32_t>(0x200000 - drift / 2 + noise(random));
    row.channel1 = {true, false, code1, code1 * 2.98e-7};
    row.channel2 = {true, false, code2, code2 * 2.98e-7};
    row.hasTemperature = true;
    row.temperature = 24 + drift / 4000;
    return row;
}

void FillADay(const std::function<void(record::TickRow)> &keep, double end)
{
    std::mt19937 random(7);
    for (std::size_t i = 0; i < RowRing::DefaultCapacity; ++i)
        keep(DayRow(i, end, random));
}

struct Program
{
    const char *name;
    const char *port;
    int span; // index in the window's list; -1: the window stays closed
    bool bareWindow = false; // a second window of the same size that repaints one pixel a tick
};

// A window that does nothing but have one pixel repainted at each tick: what
// any second window painting once a tick costs the program (the toolkit's
// repaint and the display's round trip), whatever it paints.
class BareWindow final : public QWidget, public TickObserver
{
public:
    explicit BareWindow(TickObserver &next)
        : next_(next)
    {
        setWindowTitle(QStringLiteral("bare window"));
        resize(1010, 760);
    }

    void TickDone(const TickOutcome &tick) override
    {
        next_.TickDone(tick);
        update(QRect(0, 0, 1, 1));
    }

private:
    TickObserver &next_;
};

// A child: the program polling its simulator with a day of rows kept, the
// history window open or not; prints its processor and wall seconds, its
// peak memory and what it saw once the stretch is over.
int RunProgram(const Program &program, double seconds)
{
    int argc = 1;
    char name[] = "bench_history";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TemporaryFolder folder;
    const SettingsLocation location = WindowSettings(folder, std::atoi(program.port + 3), true);
    Wsp32FrameLibrary library;
    TForm1 form(library, location, ".");
    form.show();
    veltar::testing::FakeOperatorDialogs dialogs;
    Measurements measurements(form, location, dialogs);
    FillADay([&](record::TickRow row) { measurements.KeepRow(std::move(row)); }, -0.5);
    BareWindow bare(measurements);
    if (program.bareWindow) {
        form.SetTickObserver(&bare);
        bare.show();
    }
    if (program.span >= 0) {
        measurements.ShowHistory();
        HistoryWindow &window = *measurements.Window();
        window.resize(1010, 760);
        window.SpanList->setCurrentIndex(program.span);
        Q_EMIT window.SpanList->activated(program.span);
    }
    RunEventLoopFor(WarmUpSeconds);
    const long long rowsBefore = measurements.Rows().Appended();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    RunEventLoopFor(seconds);
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Whether the window measured was still on the screen at the end: a
    // figure of a window that had closed would measure nothing of it.
    const QWidget *window
        = program.bareWindow ? static_cast<const QWidget *>(&bare) : measurements.Window();
    const bool shown = window != nullptr && window->isVisible() && window->windowHandle() != nullptr
        && window->windowHandle()->isExposed();
    std::printf("%.6f %.6f %.1f %lld %d %s\n", ProcessCpuSeconds() - cpuStart, wall,
        StatusMiB("VmHWM:"), measurements.Rows().Appended() - rowsBefore, shown ? 1 : 0,
        form.StatusText().toStdString().c_str());
    std::fflush(stdout);
    form.SetTickObserver(nullptr);
    library.CloseCOM();
    return 0;
}

// What one child reported, summed over the rounds.
struct ProgramFigures
{
    double cpu = 0;
    double wall = 0;
    double peak = 0;
    long long rows = 0;
    bool shown = true;
    std::string status;
    std::vector<double> ratios; // each round's CPU beside the closed program's

    double Percent() const { return wall > 0 ? 100.0 * cpu / wall : 0.0; }
};

constexpr Program Programs[] = {
    {"history window closed", "COM222", -1},
    {"a bare second window, 1 px a tick", "COM223", -1, true},
    {"window open, following 10 min", "COM225", 1},
    {"window open, following all", "COM226", 3},
};
constexpr std::size_t ProgramCount = std::size(Programs);

// One round: every program side by side, started in the order rotated by
// `round`, so that no program always has the same place among them.
bool RunRound(std::size_t round, double seconds, std::vector<ProgramFigures> &figures)
{
    // The simulators end before the folder their ports are named in goes.
    veltar::testing::TempConfigHome home;
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    for (const Program &program : Programs) {
        simulators.push_back(
            std::make_unique<SimulatorProcess>(program.port, home.PortDirectory() / program.port));
        if (!simulators.back()->Started()) {
            std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
            return false;
        }
    }
    std::vector<SideBySideChild> children(ProgramCount);
    for (std::size_t k = 0; k < ProgramCount; ++k) {
        const std::size_t i = (k + round) % ProgramCount;
        const Program &program = Programs[i];
        children[i] = StartChild([&program, seconds] { return RunProgram(program, seconds); });
    }
    std::vector<double> percents(ProgramCount, 0);
    for (std::size_t i = 0; i < ProgramCount; ++i) {
        std::string output = FinishChild(children[i]);
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        double cpu = 0;
        double wall = 0;
        double peak = 0;
        long long rows = 0;
        int shown = 0;
        int statusAt = 0;
        std::sscanf(
            output.c_str(), "%lf %lf %lf %lld %d %n", &cpu, &wall, &peak, &rows, &shown, &statusAt);
        ProgramFigures &f = figures[i];
        f.cpu += cpu;
        f.wall += wall;
        f.peak = std::max(f.peak, peak);
        f.rows += rows;
        f.shown = f.shown && shown != 0;
        f.status = output.substr(std::min(output.size(), static_cast<std::size_t>(statusAt)));
        percents[i] = wall > 0 ? cpu / wall : 0;
    }
    for (std::size_t i = 0; i < ProgramCount; ++i)
        figures[i].ratios.push_back(percents[0] > 0 ? percents[i] / percents[0] : 0);
    return true;
}

void CompareSideBySide(double seconds, int rounds)
{
    std::printf("side by side in %d rounds of %.0f s, each after %.0f s warm-up, the programs "
                "started in a rotated order each round; each polls its own veltar-sim "
                "(19200-baud pacing) every 500 ms with a day of rows kept; CPU is each program's "
                "user + system time (getrusage) over all the rounds, as %% of one core\n",
        rounds, seconds / rounds, WarmUpSeconds);
    std::fflush(stdout);
    std::vector<ProgramFigures> figures(ProgramCount);
    for (int round = 0; round < rounds; ++round) {
        if (!RunRound(static_cast<std::size_t>(round), seconds / rounds, figures))
            return;
    }
    const double closed = figures[0].Percent();
    for (std::size_t i = 0; i < ProgramCount; ++i) {
        const ProgramFigures &f = figures[i];
        const auto [low, high] = std::minmax_element(f.ratios.begin(), f.ratios.end());
        std::printf("%-34s CPU %6.3f %%  %5.2f x closed%s (rounds %.2f-%.2f)  peak %5.1f MiB, "
                    "%lld rows, window %s (status line: %s)\n",
            Programs[i].name, f.Percent(), closed > 0 ? f.Percent() / closed : 0.0,
            Programs[i].span >= 0 ? " (target <= 1.5)" : "                ", *low, *high, f.peak,
            f.rows, f.shown ? "on screen" : "not on screen", f.status.c_str());
    }
}

double MedianCpuMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadCpuMs();
        work();
        times.push_back(ThreadCpuMs() - start);
    }
    return Median(times);
}

// A day of rows at 1600 x 900: a full repaint, and the chart's own after a row.
void MeasureRepaints()
{
    RowRing rows;
    FillADay([&](record::TickRow row) { rows.Append(std::move(row)); }, -0.5);
    std::mt19937 random(11);
    std::size_t next = 0;
    HistoryChart chart(rows);
    chart.resize(1600, 900);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    const struct
    {
        const char *name;
        double span;
    } spans[] = {{"everything", 0}, {"1 h", 3600}, {"10 min", 600}, {"1 min", 60}};
    std::printf("repaint 1600 x 900, %zu rows kept, thread CPU, median of 31 "
                "(full target <= 16 ms):\n",
        rows.Size());
    for (const auto &span : spans) {
        chart.SetSpan(span.span);
        const double full = MedianCpuMs(31, [&] {
            QPainter painter(&image);
            painter.setFont(chart.font());
            plot::PaintChart(painter, QRectF(image.rect()), rows.Runs(), chart.View());
        });
        chart.render(&image);
        const double tick = MedianCpuMs(31, [&] {
            // A row of the same kind, half a second after the newest.
            record::TickRow row = DayRow(next++ % RowRing::DefaultCapacity, 0, random);
            row.elapsed = rows.Newest().elapsed + 0.5;
            rows.Append(std::move(row));
            chart.RowsChanged();
            chart.render(&image);
        });
        std::printf("  %-10s full %6.2f ms   the window's after a new row %6.2f ms\n", span.name,
            full, tick);
    }
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessNamed();
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 60.0;
    const int rounds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 20) : 3;
    CompareSideBySide(seconds, rounds);
    std::fflush(stdout);
    QApplication app(argc, argv);
    MeasureRepaints();
    return 0;
}
