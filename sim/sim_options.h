// The settings of veltar-sim, shared by its command line (--name value) and
// its runtime commands on standard input (one "name value" per line).
#pragma once

#include "unit_simulator.h"

#include <optional>
#include <string>
#include <string_view>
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

// A setting applied to a running or not yet started simulator.
struct Setting
{
    std::string name;
    std::string value;
};

// Splits the command line into program options and settings. False (with a
// message in `error`) for an unknown option or a missing value.
bool ParseCommandLine(const std::vector<std::string> &arguments, ProgramOptions &options,
    std::vector<Setting> &settings, std::string &error);

// Applies one setting. False for an unknown name or a value that does not
// read or lies out of its range, with one line in `error` naming the setting
// and what it allows ("voltage 1=nan: needs CH=VOLTS with ..."); the
// simulator is then left as it was.
bool ApplySetting(UnitSimulator &simulator, const Setting &setting, std::string &error);

// Splits one runtime command line ("status 6=2") into a setting.
Setting ParseCommand(std::string_view line);

// The text of --help.
std::string UsageText();
// The typical noise table, as --help shows it.
std::string NoiseTableText();

} // namespace veltar::sim
