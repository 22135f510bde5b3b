// The simulator's settings: what its command line ("--name value") and its
// runtime commands on standard input ("name value", one a line) may change.
#pragma once

#include "option.h"
#include "result.h"
#include "unit_simulator.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltar::sim {

// A setting applied to a running or not yet started simulator.
struct Setting
{
    std::string name;
    std::string value;
};

// One setting: its name, form and help, and what it does to a simulator. A
// switch's apply gets "on" or "off"; a refused value returns what is
// allowed ("needs milliseconds from 0 to 60000"), the simulator unchanged.
struct SettingEntry
{
    std::string name;
    cli::Form form = cli::Form::Value;
    std::string argument;
    // Text that lives as long as the program: a literal, or one made once. Kept
    // by reference so that the literals stay whole in the program's data
    // rather than copied in pieces where the table is built.
    std::string_view help;
    Result<void> (*apply)(UnitSimulator &simulator, std::string_view value) = nullptr;
    bool emptyAllowed = false;
};

// Every setting, in the order --help lists them.
const std::vector<SettingEntry> &SettingEntries();

// An entry as an option whose handler applies it to simulator.
cli::Option SettingOption(const SettingEntry &entry, UnitSimulator &simulator);

// Applies one setting, or one of the runtime words "vanish" and "return".
// A failure names the setting and what it allows ("voltage 1=nan: needs
// CH=VOLTS with ..."); the simulator is then left as it was.
Result<void> ApplySetting(UnitSimulator &simulator, const Setting &setting);

// Splits one runtime command line ("status 6=2") into a setting.
Setting ParseCommand(std::string_view line);

} // namespace veltar::sim
