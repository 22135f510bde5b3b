#pragma once

#include "device_config.h"
#include "tick_row.h"

#include <cstdint>

namespace veltar::record {

// A channel's reading as the figures read it: whether it was accepted, at a
// full-scale code or not, and the code.
struct ChannelCode
{
    bool present = false; // accepted; false: not read or rejected
    bool fullScale = false;
    std::int32_t code = 0; // the 24-bit code as received
};

// What the figures read of a row, and nothing more: no times of day, no
// volts, no message, so that a long recording read back goes through them
// without building whole rows. Taken as the CSV line gives the row back: the
// elapsed time in whole milliseconds, the temperature in tenths.
struct FigureRow
{
    double elapsed = 0; // seconds since the session's first row
    DeviceConfig config;
    ChannelCode channel1;
    ChannelCode channel2;
    bool hasTemperature = false;
    long double temperature = 0; // degrees
    RowStatus status = RowStatus::Ok;
};

// The fields of a row that the figures read; `written` already as written.
FigureRow FigureRowOf(const TickRow &written);

} // namespace veltar::record
