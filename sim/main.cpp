// veltar-sim: the VELTAR-2T unit on a pseudo-terminal. See --help.
#include "command_line.h"
#include "short_time_slice.h"
#include "sim_options.h"
#include "stop_signals.h"
#include "unit_simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using veltar::sim::UnitSimulator;

// Reads runtime commands until standard input ends; its end is no reason to
// stop, since the simulator often runs in the background with no input.
void ServeCommands(UnitSimulator &simulator)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const veltar::sim::Setting command = veltar::sim::ParseCommand(line);
        if (command.name.empty())
            continue;
        if (command.name == "quit") {
            // As a stop signal: the main thread waits for one.
            ::kill(::getpid(), SIGTERM);
            return;
        }
        if (const auto applied = veltar::sim::ApplySetting(simulator, command); !applied)
            std::cerr << "veltar-sim: " << applied.Message() << std::endl;
    }
}

// Vanishes after the time the command line gave and comes back after the
// next; true when a stop signal came first.
bool VanishOnSchedule(UnitSimulator &simulator, const veltar::sim::ProgramOptions &options)
{
    if (veltar::StopSignals::Wait(*options.vanishAfterMs))
        return true;
    simulator.Vanish();
    std::cout << "veltar-sim: " << options.port << " vanished" << std::endl;
    if (veltar::StopSignals::Wait(*options.vanishForMs))
        return true;
    if (const auto back = simulator.Reappear())
        std::cout << "veltar-sim: " << options.port << " -> " << simulator.DevicePath()
                  << std::endl;
    else
        std::cerr << "veltar-sim: " << back.Message() << std::endl;
    return false;
}

// Runs the simulator the command line describes until a stop signal.
int Run(const veltar::sim::CommandLine &line)
{
    const veltar::sim::ProgramOptions &options = line.options;
    UnitSimulator simulator(options.port);
    simulator.BehaveAsConverter();
    // Only the log file keeps frames: a long run must not grow in memory.
    simulator.SetLogCapacity(0);
    simulator.SetSeed(std::random_device {}() | std::uint64_t {std::random_device {}()} << 32U);
    for (const veltar::sim::Setting &setting : line.settings) {
        if (const auto applied = veltar::sim::ApplySetting(simulator, setting); !applied)
            return veltar::cli::ReportBadUsage("veltar-sim", "--" + applied.Message());
    }
    std::cout << "veltar-sim: seed " << simulator.Seed() << " (--seed " << simulator.Seed()
              << " repeats this run's random draws)" << std::endl;
    if (!options.logFile.empty() && !simulator.SetLogFile(options.logFile).Ok()) {
        std::cerr << "veltar-sim: cannot write the log file " << options.logFile << "\n";
        return 1;
    }
    if (const auto started = simulator.Start(); !started) {
        std::cerr << "veltar-sim: " << started.Message() << "\n";
        return 1;
    }
    std::cout << "veltar-sim: " << options.port << " -> " << simulator.DevicePath() << std::endl;

    std::thread(ServeCommands, std::ref(simulator)).detach();
    const bool stop = options.vanishAfterMs && VanishOnSchedule(simulator, options);
    if (!stop)
        veltar::StopSignals::Wait(-1);
    simulator.Stop();
    std::cout.flush();
    // The command reader may still be blocked on standard input: leave
    // without running destructors under it.
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    const auto line = veltar::sim::ParseCommandLine({argv + 1, argv + argc});
    if (!line)
        return veltar::cli::ReportBadUsage("veltar-sim", line.Message());
    if (line->options.help) {
        std::cout << veltar::sim::UsageText();
        return 0;
    }
    // The bytes of a reply keep to the line's rate on a busy machine too.
    veltar::RequestShortTimeSlice();
    veltar::StopSignals::Install();
    return Run(*line);
}
