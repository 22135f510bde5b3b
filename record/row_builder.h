#pragma once

#include "tick_outcome.h"
#include "tick_row.h"

#include <chrono>
#include <optional>

namespace veltar::record {

// Turns each tick's outcome into the row a recording keeps, or into none.
//
// - A bring-up that got an identity reply makes no row (it read nothing; the
//   next tick polls). A bring-up without one makes a `NoLink` row.
// - A poll tick makes one row: `Ok` when every reading it asked for was
//   accepted, `NoLink` when any reading got no reply, `UnitError` otherwise
//   (a reading answered with an error status or the wrong command). The
//   message is the status line after the tick, empty for `Ok`.
// - `elapsed` counts from the monotonic start of the first row's tick, so the
//   first row reads 0 and a change of the wall clock changes nothing.
// - An accepted channel keeps its code; in range it also gets its volts
//   (the window's conversion), at a full-scale code it is marked `fullScale`.
// - The row's configuration is the one its accepted channels were converted
//   under; a row without one keeps the previous row's, and before any
//   reading it is the record the tick had in force (the one the bring-up
//   writes), so even a file's first no_link rows say their configuration.
class RowBuilder
{
public:
    std::optional<TickRow> Build(const TickOutcome &tick);

    // Whether a row has been made, and the monotonic start of the first.
    bool Started() const { return start_.has_value(); }
    std::chrono::steady_clock::time_point Start() const { return start_.value(); }

private:
    std::optional<std::chrono::steady_clock::time_point> start_;
    std::optional<DeviceConfig> lastConfig_;
};

// Channel 1 or 2 of a row, for callers that loop over both.
const ChannelValue &RowChannel(const TickRow &row, int channel);
// The gain byte of channel 1 or 2 in a configuration record.
std::uint8_t ChannelGainByte(const DeviceConfig &config, int channel);

} // namespace veltar::record
