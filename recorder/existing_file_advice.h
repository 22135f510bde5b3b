#pragma once

#include "result.h"

#include <optional>
#include <string>

namespace veltar::recorder {

// A recording's file that the writer left alone because it exists gets
// veltar-log's way out added: the options that append to it or replace it.
// Any other message comes back as it is.
std::string WithExistingFileAdvice(std::string message);

// The chart of --plot is drawn at the end of a run, which may be hours away:
// a file already there is refused before the run starts, unless --force
// says it may be replaced.
Result<void> ChartMayBeWritten(const std::optional<std::string> &plotFile, bool force);

} // namespace veltar::recorder
