#pragma once

#include "fixed_notation.h"

#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The temperature and the volts scale factor are formed in extended
// precision; a target whose long double is plain double would print other
// digits, so it must not build.
static_assert(LDBL_MANT_DIG >= 64, "long double must carry at least a 64-bit significand");

namespace veltar {

// Conversion of accepted replies into display texts. Pure: no state, and the
// configuration and the decimal separator are passed in by the caller.

struct FullScale
{
    std::int32_t lower;
    std::int32_t upper;
};

struct ChannelTexts
{
    std::string volts; // nine decimals, or ">>>" / "<<<" at full scale
    std::optional<std::string> code; // empty: leave the code cell as it is
};

// A channel's code converted once: its volts in range, or the full-scale
// marker it shows instead ("<<<" or ">>>"; empty in range).
struct ChannelReading
{
    std::int32_t code = 0;
    double volts = std::numeric_limits<double>::quiet_NaN();
    std::string_view marker;
};

inline constexpr std::string_view VoltsResetText = "0";
inline constexpr std::string_view TempResetText = "0";
inline constexpr std::string_view CodeResetText = "000000";
inline constexpr std::string_view UpperMarker = ">>>";
inline constexpr std::string_view LowerMarker = "<<<";

// 2 to the power of the gain byte's bits 0 to 2: 1 to 128.
int GainFactor(std::uint8_t gainByte);
// The (lower, upper) codes shown as markers: unipolar (-1, 0xFFFFFF), so no
// code is ever below range there; bipolar (0x800000, 0x7FFFFF).
FullScale FullScaleCodes(std::uint8_t mode);
// Volts for a code under the polarity and range bits of `mode`. The step
// 2.5 / gain / 0xFFFFFF is formed in extended precision and rounded to
// double, halved for the ±1.25 V range and doubled in bipolar mode (where a
// code above 0x7FFFFF is negative); the product is formed in extended
// precision and rounded to double.
double CodeToVolts(std::int32_t code, int gainFactor, std::uint8_t mode);
// Upper-case hexadecimal, at least six digits: a 24-bit code gives exactly six.
std::string CodeText(std::int32_t code);
// A code converted under the gain byte and the polarity and range bits of
// `mode`: the full-scale marker at a full-scale code, else the volts.
ChannelReading ConvertChannelCode(std::int32_t code, std::uint8_t gainByte, std::uint8_t mode);
// Volts with nine decimals, as the volts cells and the recordings show them.
std::string VoltsText(double volts, std::string_view decimalSeparator);
// The texts for a channel's volts and code cells: a marker and no code text
// at full scale, else nine decimals and the code text.
ChannelTexts ChannelReadingTexts(const ChannelReading &reading, std::string_view decimalSeparator);
ChannelTexts ChannelReadingTexts(
    std::int32_t code, std::uint8_t gainByte, std::uint8_t mode, std::string_view decimalSeparator);

// Degrees Celsius from the thermometer reply's bytes 1 to 4, in extended
// precision throughout: half degrees (negative when the sign byte is not 0),
// refined as (trunc(t) - 0.25) + (per degree - remaining) / per degree when
// the count per degree is not 0.
long double TemperatureFromReply(
    std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining, std::uint8_t countPerDegree);
// FormatFixed of the temperature with precision 3 and one decimal.
std::string TemperatureText(long double degrees, std::string_view decimalSeparator);
std::string TemperatureText(std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining,
    std::uint8_t countPerDegree, std::string_view decimalSeparator);

} // namespace veltar
