// Time of each exchange through libwsp32 against the in-process simulator at
// 19200-baud pacing with no turnaround, against the wire time of its bytes,
// and the time a silent unit's RxFrame(200, ...) takes. The calling thread's
// CPU time per exchange is the frame library's own (the simulator runs on a
// thread of its own).
#include "bench_figures.h"
#include "simulator_fixture.h"
#include "unit_simulator.h"
#include "wsp32.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Far above any /dev/ttyS device of the machine.
constexpr const char *kPort = "COM220";
constexpr int kRuns = 60;

struct Exchange
{
    const char *name;
    unsigned char cmd;
    unsigned char len;
    double wireMs; // the figure of the wire-time table
};

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One exchange's time in ms, or a negative value when it failed; `cpuMs`
// gets the calling thread's CPU time.
double TimeExchange(const Exchange &exchange, double &cpuMs)
{
    std::array<unsigned char, 16> data {};
    unsigned char h1 = 0, h2 = 0, h3 = 0;
    const double cpuStart = ThreadCpuMs();
    const auto start = Clock::now();
    const bool sent = TxFrame(0, exchange.cmd, exchange.len, data.data());
    const bool received = RxFrame(200, &h1, &h2, &h3, data.data());
    const double elapsed = Ms(Clock::now() - start);
    cpuMs = ThreadCpuMs() - cpuStart;
    return sent && received && h2 == exchange.cmd ? elapsed : -1.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    veltar::testing::TempConfigHome home;
    veltar::sim::UnitSimulator simulator(kPort);
    const auto started = simulator.Start();
    if (!started || !OpenCOM(kPort, 19200)) {
        std::fprintf(stderr, "cannot start the simulator: %s\n",
            started ? "its port does not open" : started.Message().c_str());
        return 1;
    }
    simulator.SetPacing(true);
    simulator.SetTurnaround(std::chrono::microseconds(0));

    const Exchange exchanges[] = {
        {"identity (3)", 3, 0, 13.5},
        {"configuration write (4)", 4, 3, 8.3},
        {"channel 1 read (6)", 6, 0, 8.3},
        {"channel 2 read (7)", 7, 0, 8.3},
        {"thermometer read (8)", 8, 0, 8.9},
    };
    std::printf("%-26s %10s %10s %8s %8s %8s %8s\n", "exchange", "median ms", "wire ms", "ratio",
        "fastest", "cpu ms", "failed");
    for (const Exchange &exchange : exchanges) {
        std::vector<double> times;
        std::vector<double> cpu;
        int failed = 0;
        double cpuMs = 0;
        TimeExchange(exchange, cpuMs); // warm-up
        for (int i = 0; i < kRuns; ++i) {
            const double t = TimeExchange(exchange, cpuMs);
            cpu.push_back(cpuMs);
            if (t < 0)
                ++failed;
            else
                times.push_back(t);
        }
        const double median = times.empty() ? 0.0 : Median(times);
        const double fastest = times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
        std::printf("%-26s %10.3f %10.1f %8.3f %8.3f %8.4f %8d\n", exchange.name, median,
            exchange.wireMs, median / exchange.wireMs, fastest / exchange.wireMs, Median(cpu),
            failed);
    }

    simulator.SetSilent(true);
    std::vector<double> silent;
    for (int i = 0; i < 10; ++i) {
        std::array<unsigned char, 16> data {};
        unsigned char h1 = 0, h2 = 0, h3 = 0;
        TxFrame(0, 6, 0, data.data());
        const auto start = Clock::now();
        RxFrame(200, &h1, &h2, &h3, data.data());
        silent.push_back(Ms(Clock::now() - start));
    }
    std::printf("%-26s %10.3f %10s %8s  (max %.3f ms)\n", "silent RxFrame(200)", Median(silent),
        "-", "-", *std::max_element(silent.begin(), silent.end()));
    CloseCOM();
    return 0;
}
