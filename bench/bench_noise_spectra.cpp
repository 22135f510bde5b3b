// Time to compute the Allan deviation and the noise spectral density of a
// run of 10^6 readings (white noise of a few hundred codes around an
// offset), median of several runs, wall and this thread's processor time.
#include "allan_deviation.h"
#include "bench_figures.h"
#include "noise_density.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Runs = 9;
constexpr std::size_t Readings = 1000000;

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::vector<std::int32_t> NoisyCodes()
{
    std::mt19937_64 engine(42);
    std::normal_distribution<double> noise(0, 300);
    std::vector<std::int32_t> codes(Readings);
    for (std::int32_t &code : codes)
        code = 0x3F0000 + static_cast<std::int32_t>(std::lround(noise(engine)));
    return codes;
}

// Runs the work several times; prints the median wall and processor time.
template <typename Work> void Measure(const char *name, Work work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    double keep = 0;
    for (int run = 0; run < Runs; ++run) {
        const double cpu0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        keep += work();
        wall.push_back(Ms(Clock::now() - t0));
        cpu.push_back(ThreadCpuMs() - cpu0);
    }
    std::printf("%-34s %8.1f ms wall %8.1f ms cpu  (target <= 100 ms)  [%g]\n", name, Median(wall),
        Median(cpu), keep / Runs);
}

} // namespace

int main()
{
    const std::vector<std::int32_t> codes = NoisyCodes();
    std::printf("Allan deviation and noise density of %zu readings, median of %d runs\n",
        codes.size(), Runs);
    Measure("overlapping Allan deviation", [&codes] {
        return veltar::record::OverlappingAllanDeviation(codes, 0.1334).front().deviationCodes;
    });
    Measure("noise spectral density (Welch)",
        [&codes] { return veltar::record::WelchDensity(codes, 7.5).front().densityCodes; });
    return 0;
}
