// Where a recorder's slot goes: poll ticks through libwsp32 against veltar-sim
// (a child process at 19200-baud pacing) on the recorder's own schedule
// (absolute deadlines, a late tick starting the next at once, the recorder's
// short time slice; --long-slice leaves the scheduler's own), with the time
// of each part of a tick taken apart: how late the tick began after its
// deadline, each request and each reply, and the tick as a whole.
//
//   bench_tick_spread [--seconds N] [--interval MS] [--thermometer on|off] [--long-slice]
//   N seconds (default 60); MS the slot (default the recorder's shortest)
#include "bench_support.h"
#include "command_set.h"
#include "link_session.h"
#include "recorder_options.h"
#include "short_time_slice.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "wsp32_frame_library.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace veltar;
using Clock = std::chrono::steady_clock;

constexpr const char *Port = "COM225"; // far above any /dev/ttyS device

double MsSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// libwsp32 with the time of each call kept per command.
class TimedLibrary final : public FrameLibrary
{
public:
    bool AccessCOM(const char *name) override { return wire_.AccessCOM(name); }
    bool OpenCOM(const char *name, int baud) override { return wire_.OpenCOM(name, baud); }
    void CloseCOM() override { wire_.CloseCOM(); }
    void PurgeCOM() override { wire_.PurgeCOM(); }
    bool TxFrame(
        std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data) override
    {
        const auto start = Clock::now();
        const bool sent = wire_.TxFrame(addr, cmd, len, data);
        send[cmd].push_back(MsSince(start, Clock::now()));
        command_ = cmd;
        return sent;
    }
    bool RxFrame(
        int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data) override
    {
        const auto start = Clock::now();
        const bool received = wire_.RxFrame(wait, h1, h2, h3, data);
        receive[command_].push_back(MsSince(start, Clock::now()));
        return received;
    }

    std::map<int, std::vector<double>> send;
    std::map<int, std::vector<double>> receive;

private:
    Wsp32FrameLibrary wire_;
    std::uint8_t command_ = 0;
};

void PrintSpread(const std::string &name, const std::vector<double> &values, double limit = 0)
{
    std::size_t over = 0;
    for (const double v : values)
        over += limit > 0 && v > limit ? 1 : 0;
    std::printf("%-30s %8.3f %8.3f %8.3f %8.3f %8.3f", name.c_str(), Percentile(values, 0.5),
        Percentile(values, 0.9), Percentile(values, 0.99), Percentile(values, 0.999),
        Percentile(values, 1.0));
    if (limit > 0)
        std::printf("  %zu over %.1f ms (%.2f %%)", over, limit,
            100.0 * static_cast<double>(over) / static_cast<double>(values.size()));
    std::printf("\n");
}

struct Options
{
    int seconds = 60;
    bool thermometer = true;
    int intervalMs = 0; // 0: the recorder's shortest interval
    bool shortSlice = true;
};

Options ParseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--long-slice")
            o.shortSlice = false;
        if (i + 1 == argc)
            break;
        if (std::string(argv[i]) == "--seconds")
            o.seconds = std::max(2, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--thermometer")
            o.thermometer = std::string(argv[i + 1]) != "off";
        if (std::string(argv[i]) == "--interval")
            o.intervalMs = std::max(1, std::atoi(argv[i + 1]));
    }
    return o;
}

struct Slots
{
    std::vector<double> late, ticks;
    long long overruns = 0;
};

// Ticks the link in slots of `interval` for `seconds`, as the recorder does.
Slots RunSlots(LinkSession &link, Clock::duration interval, int seconds)
{
    Slots run;
    const auto start = Clock::now();
    auto next = start;
    while (next - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_until(next);
        const auto began = Clock::now();
        run.late.push_back(MsSince(next, began));
        link.Tick();
        const auto ended = Clock::now();
        run.ticks.push_back(MsSince(began, ended));
        next += interval;
        if (ended > next) {
            ++run.overruns;
            next = ended;
        }
    }
    return run;
}

void PrintSlots(const Options &o, const Slots &run, double slotMs, const TimedLibrary &library)
{
    std::printf(
        "poll ticks through libwsp32 against veltar-sim (child, 19200-baud pacing), "
        "thermometer %s, %.1f ms slots, %s time slice, %d s: %zu ticks, %lld overruns (%.2f %%)\n",
        o.thermometer ? "on" : "off", slotMs, o.shortSlice ? "short" : "the scheduler's own",
        o.seconds, run.ticks.size(), run.overruns,
        100.0 * static_cast<double>(run.overruns) / static_cast<double>(run.ticks.size()));
    std::printf("%-30s %8s %8s %8s %8s %8s\n", "ms", "median", "p90", "p99", "p99.9", "max");
    PrintSpread("start after the deadline", run.late);
    PrintSpread("tick", run.ticks, slotMs);
    for (const auto &[command, times] : library.send)
        PrintSpread("request " + std::to_string(command), times);
    for (const auto &[command, times] : library.receive)
        PrintSpread("reply " + std::to_string(command), times);
}

struct QuietDisplay final : LinkDisplay
{
    void SetCell(Cell, const std::string &) override { }
    void SetStatus(const std::string &) override { }
    void SetPeriod(int) override { }
    bool UseThermometer() const override { return on; }
    bool on = true;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = ParseOptions(argc, argv);
    const Clock::duration interval = o.intervalMs > 0
        ? std::chrono::milliseconds(o.intervalMs)
        : Clock::duration(recorder::MinimumInterval(o.thermometer));
    if (o.shortSlice)
        RequestShortTimeSlice();
    veltar::testing::TempConfigHome home;
    SimulatorProcess simulator(Port, home.PortDirectory() / Port);
    TimedLibrary library;
    LinkSession link(library, ".");
    if (!simulator.Started() || !link.OpenPort(Port)) {
        std::fprintf(stderr, "cannot start veltar-sim (%s) or open %s\n", VELTAR_SIM_PATH, Port);
        return 1;
    }
    QuietDisplay display;
    display.on = o.thermometer;
    link.BindDisplay(&display);
    for (int i = 0; i < 3 && !link.LinkReady(); ++i)
        link.Tick();
    library.send.clear();
    library.receive.clear();
    const Slots run = RunSlots(link, interval, o.seconds);
    PrintSlots(o, run, std::chrono::duration<double, std::milli>(interval).count(), library);
    return 0;
}
