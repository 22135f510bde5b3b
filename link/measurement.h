#pragma once

#include <cfloat>
#include <cstdint>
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

inline constexpr std::string_view VoltsResetText = "0";
inline constexpr std::string_view TempResetText = "0";
inline constexpr std::string_view CodeResetText = "000000";
inline constexpr std::string_view UpperMarker = ">>>";
inline constexpr std::string_view LowerMarker = "<<<";

int GainFactor(std::uint8_t gainByte);
FullScale FullScaleCodes(std::uint8_t mode);
double CodeToVolts(std::int32_t code, int gainFactor, std::uint8_t mode);
std::string CodeText(std::int32_t code);
ChannelTexts ChannelReadingTexts(std::int32_t code, std::uint8_t gainByte, std::uint8_t mode,
                                 std::string_view decimalSeparator);

long double TemperatureFromReply(std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining,
                                 std::uint8_t countPerDegree);
std::string TemperatureText(std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining,
                            std::uint8_t countPerDegree, std::string_view decimalSeparator);

// Fixed notation with at most `precision` significant digits and exactly
// `decimals` decimals, rounded half away from zero on the value's
// 18-significant-digit expansion.
std::string FormatFixed(long double value, int precision, int decimals,
                        std::string_view decimalSeparator);

} // namespace veltar
