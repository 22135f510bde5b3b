#pragma once

// veltar-report's command line: one table drives the parser and --help.

#include "result.h"
#include "row_span.h"

#include <optional>
#include <string>
#include <string_view>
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

// The options of a command line without the program's name. With no
// output asked for, --stats is implied.
Result<ReportOptions> ParseReportOptions(const std::vector<std::string_view> &arguments);

// The text of --help.
std::string ReportUsage();

} // namespace veltar::report
