#pragma once

// veltar-report's command line, on the programs' one option table library:
// the table drives the parser, --help and the manual page made from it.

#include "result.h"
#include "row_span.h"

#include <optional>
#include <string>
#include <vector>

namespace veltar::report {

// Exit statuses.
inline constexpr int ExitDone = 0;
inline constexpr int ExitUnreadable
    = 1; // the file cannot be read or is malformed, an output failed
inline constexpr int ExitBadOption = 2;

struct ReportOptions
{
    std::string file;
    std::optional<record::SpanBound> from;
    std::optional<record::SpanBound> to;
    bool stats = false;
    bool json = false;
    std::optional<std::string> plotFile;
    std::optional<std::string> allanFile;
    std::optional<std::string> psdFile;
    bool force = false; // replace existing output files
    bool help = false;
    bool version = false;
};

// The options of a command line without the program's name; the recording
// is its one operand. With no output asked for, --stats is implied. A bad
// option or value fails with one line naming it and what is allowed.
Result<ReportOptions> ParseReportOptions(const std::vector<std::string> &arguments);

// The text of --help.
std::string ReportUsage();

} // namespace veltar::report
