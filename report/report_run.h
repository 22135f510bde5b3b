#pragma once

#include "report_options.h"

#include <cstdio>

namespace veltar::report {

// Reads the recording and writes what the options ask for: figures to out,
// messages and progress to err. Returns the exit status.
int RunReport(const ReportOptions &options, std::FILE *out, std::FILE *err);

} // namespace veltar::report
