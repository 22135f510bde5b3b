#pragma once

// The fields of a recording's line read back from their text. Every reader
// here is strict and locale-free: it takes exactly what the CSV writer
// writes ("." as the decimal separator always) and says what is wrong with
// anything else.

#include "device_config.h"
#include "result.h"
#include "tick_row.h"

#include <cstdint>
#include <string_view>

namespace veltar::record {

// "2026-12-17T09:26:53.512Z": milliseconds since 1970-01-01 UTC, years 1970 to 2200.
Result<std::int64_t> ReadUtcMillis(std::string_view text);
// "12.345": whole milliseconds, up to three decimals, never negative, below
// 10^9 seconds.
Result<std::int64_t> ReadElapsedMillis(std::string_view text);
// "-1.234567890": a decimal number with "." (the volts column is only checked).
Result<void> CheckDecimal(std::string_view text);
// "0x3F7AF1": a 24-bit code, "0x" and six hex digits.
Result<std::int32_t> ReadCode(std::string_view text);
// "23.5": tenths of a degree, at most one decimal, within ±3276.7.
Result<std::int16_t> ReadTenths(std::string_view text);
// "0x020700": the configuration record, Mode, Gain1, Gain2.
Result<DeviceConfig> ReadConfig(std::string_view text);
// "ok", "no_link" or "unit_error".
Result<RowStatus> ReadStatus(std::string_view text);

} // namespace veltar::record
