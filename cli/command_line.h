#pragma once

// Reading a command line, or one runtime command, through an option table.
//
// The grammar, the same in every program: "--name=VALUE" or "--name VALUE";
// a switch alone is on, and takes on|off (also 1|0, true|false) as
// "--name=off" or "--name off"; a flag takes no value. Names are matched
// whole, never as abbreviations. A later option wins over an earlier one,
// since handlers run in the order the options are written.
//
// Every failure is one line saying what was wrong and what is allowed, for
// the program to print after its name: "--rate 10: allowed are 3.75, 7.5 and
// 15 (Hz)".

#include "option.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltar::cli {

// The exit status of a program given a bad option or value.
inline constexpr int ExitBadUsage = 2;

// Reads arguments (without the program's name), calling each option's
// handler as it is met; stops at the first failure.
//
// A program that takes operands (a file to read) passes `operand`: then an
// argument that does not start with "-", a lone "-", and every argument after
// "--" is handed to it as written, its failure given as it says. Without
// `operand` such an argument is refused.
Result<void> Parse(
    const Table &table, const std::vector<std::string> &arguments, const Handler &operand = {});

// Applies one runtime command "name value" (no dashes; value "" when none
// was written). Failures read as on a command line, without the dashes:
// "voltage 1=inf: needs ...".
Result<void> ApplyCommand(const Table &table, std::string_view name, std::string_view value);

// Prints "program: message" as one line on standard error and returns
// ExitBadUsage.
int ReportBadUsage(std::string_view program, std::string_view message);

} // namespace veltar::cli
