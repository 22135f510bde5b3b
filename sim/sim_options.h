// The command line of veltar-sim: its own options (port, log, vanish, help)
// and the simulator's settings (sim_settings.h), applied once it exists.
#pragma once

#include "result.h"
#include "sim_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace veltar::sim {

// What the command line asks for besides the simulator's own settings.
struct ProgramOptions
{
    std::string port = "COM1";
    std::string logFile;
    bool help = false;
    // Vanish this many milliseconds after start ...
    std::optional<long> vanishAfterMs;
    // ... and come back this many milliseconds later.
    std::optional<long> vanishForMs;
};

struct CommandLine
{
    ProgramOptions options;
    // In the order given; each is checked when applied (ApplySetting).
    std::vector<Setting> settings;
};

// Reads the arguments (without the program name). A failure is one line
// naming the option and what is allowed.
Result<CommandLine> ParseCommandLine(const std::vector<std::string> &arguments);

// The text of --help.
std::string UsageText();
// The typical noise table, as --help shows it.
std::string NoiseTableText();

} // namespace veltar::sim
