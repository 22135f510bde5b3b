// veltar-log against veltar-sim at 19200-baud pacing: how well the recorder
// keeps the asked rate at 70 ms (the converter's fastest output rate, 15 Hz)
// and at the shortest interval it accepts (MinimumInterval), and
// what it costs.
// Both programs run as child processes; the recorder's processor time comes
// from the system's account of its child.
//
//   bench_veltar_log [--seconds N] [--thermometer on|off] [--interval MS]...
//   N seconds per run (default 60); intervals default to 70 ms and the shortest accepted
//
// Prints per interval: rows per second as a ratio to the asked rate, the
// median and 99th percentile of the interval between rows' elapsed_s,
// overruns (from the sidecar), and the recorder's CPU as % of one core.
#include "bench_support.h"
#include "recorder_options.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "temporary_folder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *Port = "COM224"; // far above any /dev/ttyS device

struct Result
{
    std::size_t rows = 0;
    double rateRatio = 0;
    double medianMs = 0;
    double p99Ms = 0;
    long long overruns = 0;
    double cpuPercent = 0;
};

Result Record(const std::filesystem::path &folder, int intervalMs, int seconds, bool thermometer)
{
    const auto csv = folder / ("run-" + std::to_string(intervalMs) + "ms.csv");
    const auto start = Clock::now();
    const pid_t recorder
        = Spawn({VELTAR_LOG_PATH, "--port", Port, "--output", csv.string(), "--interval",
                    std::to_string(intervalMs) + "ms", "--duration", std::to_string(seconds) + "s",
                    "--quiet", "--thermometer", thermometer ? "on" : "off"},
            {});
    int status = 0;
    rusage usage {};
    wait4(recorder, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    Result result;
    result.cpuPercent = 100 * cpu / wall;
    std::ifstream rows(csv);
    std::string line;
    std::getline(rows, line); // the header
    std::vector<double> elapsed;
    while (std::getline(rows, line)) {
        const auto first = line.find(',');
        elapsed.push_back(std::stod(line.substr(first + 1)));
    }
    result.rows = elapsed.size();
    std::vector<double> gaps;
    for (std::size_t i = 1; i < elapsed.size(); ++i)
        gaps.push_back(1000 * (elapsed[i] - elapsed[i - 1]));
    if (elapsed.size() > 1) {
        const double rate
            = static_cast<double>(elapsed.size() - 1) / (elapsed.back() - elapsed.front());
        result.rateRatio = rate * intervalMs / 1000.0;
    }
    result.medianMs = Percentile(gaps, 0.5);
    result.p99Ms = Percentile(gaps, 0.99);
    std::ifstream sidecar(csv.parent_path() / (csv.stem().string() + ".json"));
    while (std::getline(sidecar, line)) {
        const auto at = line.find("\"overruns\": ");
        if (at != std::string::npos)
            result.overruns = std::stoll(line.substr(at + 12));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "veltar-log ended with status %d\n", status);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    int seconds = 60;
    std::vector<int> intervals;
    bool thermometer = true;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--seconds")
            seconds = std::max(2, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--thermometer")
            thermometer = std::string(argv[i + 1]) != "off";
        if (std::string(argv[i]) == "--interval")
            intervals.push_back(std::max(1, std::atoi(argv[i + 1])));
    }
    veltar::testing::TempConfigHome configHome;
    TemporaryFolder folder;
    const SimulatorProcess simulator(Port, configHome.PortDirectory() / Port);
    if (!simulator.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }

    std::printf("veltar-log against veltar-sim (19200-baud pacing), thermometer %s, %d s per run\n",
        thermometer ? "on" : "off", seconds);
    std::printf("%-10s %6s %12s %12s %12s %9s %9s\n", "interval", "rows", "rate ratio", "median ms",
        "p99 ms", "overruns", "CPU %");
    if (intervals.empty())
        intervals = {70,
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                veltar::recorder::MinimumInterval(thermometer))
                                 .count())};
    for (const int interval : intervals) {
        const Result r = Record(folder.Path(), interval, seconds, thermometer);
        std::printf("%-10s %6zu %12.4f %12.2f %12.2f %9lld %9.2f\n",
            (std::to_string(interval) + " ms").c_str(), r.rows, r.rateRatio, r.medianMs, r.p99Ms,
            r.overruns, r.cpuPercent);
        std::fflush(stdout);
    }
    std::printf(
        "targets: rate ratio >= 0.99 at 70 ms and at the shortest interval, overruns <= 1 %% "
        "there; CPU <= 3 %% at 70 ms\n");
    return 0;
}
