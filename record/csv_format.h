#pragma once

#include "tick_row.h"

#include <chrono>
#include <string>
#include <string_view>

namespace veltar::record {

// The one header line of a recording, without its line end.
inline constexpr std::string_view CsvHeader
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message";
// The header of files written before the `config` column; readers take both.
inline constexpr std::string_view CsvHeaderWithoutConfig
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,status,message";

// A configuration record as "0x" and its bytes Mode, Gain1, Gain2 in six
// upper-case hex digits: "0x020700".
std::string ConfigText(const DeviceConfig &config);

// The status token of a row: "ok", "no_link" or "unit_error".
std::string_view StatusToken(RowStatus status);

// A field as RFC 4180 writes it: quoted, with quotes doubled, when it holds a
// comma, a quote, CR or LF; else as it is.
std::string CsvField(std::string_view text);

// ISO 8601 in UTC with milliseconds: "2026-12-17T09:26:53.512Z".
std::string UtcTimestamp(std::chrono::system_clock::time_point time);

// Elapsed seconds as the CSV writes them: whole milliseconds, rounded to
// nearest, never below zero. The figures take the time from here, so that a
// file read back gives the same figures as the live run.
long long ElapsedMillis(double seconds);

// The row as a reader of its CSV line gets it back: the elapsed time in
// whole milliseconds and the temperature in the tenths written; codes,
// configuration and status are written whole.
TickRow AsWritten(TickRow row);

// One row as its CSV line, with its LF. Numbers never depend on the locale:
// - elapsed with three decimals and ".";
// - volts exactly as the window's cell shows them (same conversion, same
//   rounding), "." as the separator; empty when the channel is absent or at
//   full scale;
// - codes as "0x" and six upper-case hex digits, at full scale too;
// - the temperature as the window's cell with one decimal and ".";
// - the configuration record in force, on every row;
// - the message quoted when it must be.
std::string CsvLine(const TickRow &row);

} // namespace veltar::record
