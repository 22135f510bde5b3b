#pragma once

#include "device_config.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace veltar::record {

// The status token of a row.
enum class RowStatus : std::uint8_t {
    Ok, // every reading the tick asked for was accepted
    NoLink, // a bring-up without an identity reply, or an exchange without a reply
    UnitError, // the unit answered a reading with an error status or the wrong command
};

// One channel of a row: an accepted reading (in range or at full scale), or none.
struct ChannelValue
{
    bool present = false; // accepted; false: not read or rejected
    bool fullScale = false; // accepted at a full-scale code (no volts)
    std::int32_t code = 0; // the 24-bit code as received
    double volts = std::numeric_limits<double>::quiet_NaN(); // in range only
};

// One row of a recording: one poll tick, or one bring-up attempt that got no
// identity reply. The CSV line, the figures and the chart are all made from it.
struct TickRow
{
    std::chrono::system_clock::time_point time; // wall-clock start of the tick
    double elapsed = 0; // seconds since the first row's tick, monotonic
    DeviceConfig config; // the record the channels were converted under
    ChannelValue channel1;
    ChannelValue channel2;
    bool hasTemperature = false; // thermometer used, read and accepted
    long double temperature = 0; // degrees, exactly as the window formats them
    RowStatus status = RowStatus::Ok;
    std::string message; // the status line after the tick; empty when ok
};

} // namespace veltar::record
