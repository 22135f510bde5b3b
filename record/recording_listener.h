#pragma once

#include "sidecar.h"
#include "tick_row.h"

#include <string_view>

namespace veltar::record {

// Told what a recording does, for those that pass its rows on (a publisher,
// a live view). Each call comes on the thread that drives the recording and
// must return quickly: the next tick waits for it.
class RecordingListener
{
public:
    virtual ~RecordingListener() = default;

    // What the recording is changed: at its start, and when the unit gave an
    // identity other than the one known.
    virtual void InfoChanged(const SidecarInfo &info) { static_cast<void>(info); }
    // A row was written; `line` is its CSV line with its LF (CsvFields
    // splits it into the columns' own text).
    virtual void RowWritten(const TickRow &row, std::string_view line)
    {
        static_cast<void>(row);
        static_cast<void>(line);
    }
    // A row that could not be written: the output failed (a full disk)
    // with this row or before it. The file keeps every row written before;
    // the row still goes to those that pass rows on elsewhere.
    virtual void RowNotWritten(const TickRow &row, std::string_view line)
    {
        static_cast<void>(row);
        static_cast<void>(line);
    }
    // The recording ended; `info` is what its final sidecar gives.
    virtual void Stopped(const SidecarInfo &info) { static_cast<void>(info); }
};

} // namespace veltar::record
