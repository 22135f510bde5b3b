// The noise sweep against veltar-sim as a child process (19200-baud pacing,
// nothing slower): its wall time against the time its conversions take,
// Σ (settling rows + N) × the conversion period; the target is at most 1.10
// with one bring-up. Arguments: readings per step (default 256), then the
// rates (default 3.75,7.5,15); gains 1 … 128. Also how far each step's σ
// lies from the simulator's table.
#include "noise_table.h"
#include "output_rate.h"
#include "recorder_options.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "sweep_session.h"
#include "wsp32_frame_library.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char *Port = "COM211";

std::vector<double> Rates(const char *text)
{
    std::vector<double> rates;
    std::string list(text);
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        rates.push_back(std::stod(list.substr(at, comma - at)));
        at = comma + 1;
    }
    return rates;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace veltar::recorder;
    QCoreApplication app(argc, argv);
    veltar::testing::TempConfigHome home;
    RecorderOptions options;
    options.port = Port;
    options.quiet = true;
    SweepOptions sweep;
    sweep.sweep = true;
    sweep.samples = argc > 1 ? static_cast<std::size_t>(std::atol(argv[1])) : 256;
    if (argc > 2)
        sweep.rates = Rates(argv[2]);

    SimulatorProcess simulator(Port, home.PortDirectory() / Port);
    veltar::Wsp32FrameLibrary library;
    if (!simulator.Started()) {
        std::fprintf(stderr, "cannot start veltar-sim (%s)\n", VELTAR_SIM_PATH);
        return 1;
    }
    std::FILE *devNull = std::fopen("/dev/null", "w");
    SweepSession session(options, sweep, library, devNull, stderr);
    const auto start = std::chrono::steady_clock::now();
    const int status = session.Run();
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(devNull);
    if (status != 0)
        return status;
    const auto steps = PlanSweep(sweep.rates, sweep.gains, sweep.input, options.config);
    const double conversions
        = std::chrono::duration<double>(ConversionsTime(steps, sweep.samples)).count();
    double worst = 0;
    for (const SweepResult &r : session.Results()) {
        const double table
            = veltar::sim::TypicalNoiseMicrovolts(r.step.config.Mode, r.step.config.Gain1);
        worst = std::max(worst, std::abs(r.figures.sigmaMicrovolts / table - 1));
    }
    std::printf("noise sweep: %zu steps x %zu readings against veltar-sim (19200-baud pacing)\n",
        steps.size(), sweep.samples);
    std::printf("  wall %.2f s, conversions %.2f s: ratio %.3f (target <= 1.10, one bring-up "
                "included)\n",
        wall, conversions, wall / conversions);
    std::printf(
        "  largest step sigma off the simulator's table: %.1f %% (target <= 15 %%)\n", 100 * worst);
    return 0;
}
