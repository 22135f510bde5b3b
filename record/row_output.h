#pragma once

#include "tick_row.h"

#include <string_view>

namespace veltar::record {

// Where a recording's rows go: one CSV file today; a set of files that
// rotate, or anything else that keeps lines in order, can stand in its place.
class RowOutput
{
public:
    virtual ~RowOutput() = default;

    // Writes one row, whose CSV line (with its LF) is `line`. False when it
    // could not be written; the output then stays failed.
    virtual bool Write(const TickRow &row, std::string_view line) = 0;
    // Rows written through this output.
    virtual long long Rows() const = 0;
    virtual bool Failed() const = 0;
    // Flushes and closes; false when anything failed.
    virtual bool Close() = 0;
};

} // namespace veltar::record
