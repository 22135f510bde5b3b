/*
 * Turns accepted replies into display values: a channel code is checked against the mode's
 * full-scale codes, then converted to volts under gain, range and polarity, and the thermometer
 * bytes become degrees. The texts come from FormatFixed, and every function takes its
 * configuration and separator from the caller.
 */
#include "measurement.h"

#include "device_config.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace veltar {

namespace {

constexpr std::int32_t CodeSpan = 0x1000000; // 2^24 codes
constexpr std::int32_t BipolarMaxCode = 0x7FFFFF;
constexpr std::int32_t UnipolarMaxCode = 0xFFFFFF;
constexpr long double ReferenceVolts = 2.5L;
constexpr long double CodeSteps = 16777215.0L; // 2^24 - 1

constexpr int VoltsPrecision = 10;
constexpr int VoltsDecimals = 9;
constexpr int TempPrecision = 3;
constexpr int TempDecimals = 1;

bool IsUnipolar(std::uint8_t mode)
{
    return (mode & ModeBit::Unipolar) != 0;
}

} // namespace

int GainFactor(std::uint8_t gainByte)
{
    // Only bits 0 to 2 count, so a gain byte of 0x0B (test bit 0x08 set, index 3) gives 1 << 3 =
    // 8.
    return 1 << (gainByte & GainBit::IndexMask);
}

FullScale FullScaleCodes(std::uint8_t mode)
{
    // The unipolar lower end is -1, which a 24-bit code from ReplyCode cannot reach, so only
    // 0xFFFFFF is ever marked.
    if (IsUnipolar(mode))
        return {-1, UnipolarMaxCode};
    return {BipolarMaxCode + 1, BipolarMaxCode};
}

double CodeToVolts(std::int32_t code, int gainFactor, std::uint8_t mode)
{
    // The step is formed in extended precision and only then rounded to
    // double: the ninth decimal of some readings depends on it.
    double step
        = static_cast<double>(ReferenceVolts / static_cast<long double>(gainFactor) / CodeSteps);
    if ((mode & ModeBit::RangeLow) != 0)
        step /= 2;
    if (!IsUnipolar(mode)) {
        // Worked example: code 0xFFFFFF becomes 16777215 - 16777216 = -1, one negative step, and
        // 0x800000 becomes -8388608.
        if (code > BipolarMaxCode)
            code -= CodeSpan;
        step *= 2;
    }
    return static_cast<double>(static_cast<long double>(code) * static_cast<long double>(step));
}

std::string CodeText(std::int32_t code)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(code));
    return text;
}

ChannelReading ConvertChannelCode(std::int32_t code, std::uint8_t gainByte, std::uint8_t mode)
{
    const FullScale fullScale = FullScaleCodes(mode);
    // A marker reading keeps its code but carries NaN volts, which ChannelReadingTexts never
    // formats.
    if (code == fullScale.upper)
        return {code, std::numeric_limits<double>::quiet_NaN(), UpperMarker};
    if (code == fullScale.lower)
        return {code, std::numeric_limits<double>::quiet_NaN(), LowerMarker};
    return {code, CodeToVolts(code, GainFactor(gainByte), mode), {}};
}

std::string VoltsText(double volts, std::string_view decimalSeparator)
{
    return FormatFixed(volts, VoltsPrecision, VoltsDecimals, decimalSeparator);
}

ChannelTexts ChannelReadingTexts(const ChannelReading &reading, std::string_view decimalSeparator)
{
    // No code text at full scale, so the code cell keeps whatever it last showed.
    if (!reading.marker.empty())
        return {std::string(reading.marker), std::nullopt};
    return {VoltsText(reading.volts, decimalSeparator), CodeText(reading.code)};
}

ChannelTexts ChannelReadingTexts(
    std::int32_t code, std::uint8_t gainByte, std::uint8_t mode, std::string_view decimalSeparator)
{
    return ChannelReadingTexts(ConvertChannelCode(code, gainByte, mode), decimalSeparator);
}

long double TemperatureFromReply(
    std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining, std::uint8_t countPerDegree)
{
    long double t = 0;
    if (sign != 0) {
        // Worked example: low 0xFE with a non-zero sign gives magnitude 2, so t = -1.0; low 0x32
        // with sign 0 gives 25.0.
        const auto magnitude = static_cast<std::uint8_t>(-low); // two's complement, modulo 256
        t = -static_cast<long double>(magnitude) / 2;
    } else {
        t = static_cast<long double>(low) / 2;
    }
    if (countPerDegree != 0) {
        // Summed left to right in extended precision: the grouping decides the
        // shown digit for a few inputs.
        const int counted = countPerDegree - countRemaining;
        // Worked example: t = 25.0 with remaining 12 and per degree 16 gives (25 - 0.25) + 4/16 =
        // 25.0, and with remaining 4 gives 24.75 + 12/16 = 25.5. trunc goes toward zero, so -1.5
        // becomes -1 first.
        t = (std::trunc(t) - 0.25L)
            + static_cast<long double>(counted) / static_cast<long double>(countPerDegree);
    }
    return t;
}

std::string TemperatureText(long double degrees, std::string_view decimalSeparator)
{
    return FormatFixed(degrees, TempPrecision, TempDecimals, decimalSeparator);
}

std::string TemperatureText(std::uint8_t low, std::uint8_t sign, std::uint8_t countRemaining,
    std::uint8_t countPerDegree, std::string_view decimalSeparator)
{
    return TemperatureText(
        TemperatureFromReply(low, sign, countRemaining, countPerDegree), decimalSeparator);
}

} // namespace veltar
