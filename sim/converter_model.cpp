/*
 * Turns physical values into the unit's raw output: a voltage into a 24-bit channel code under the
 * Mode and gain, and a temperature into four thermometer bytes.
 */
#include "converter_model.h"

#include "unit_record.h"

#include <algorithm>
#include <cmath>

namespace veltar::sim {

std::uint32_t ChannelCode(std::uint8_t mode, std::uint8_t gainByte, double volts)
{
    // No input reads as NaN; should one arrive, it converts as 0 V rather
    // than reaching an integer cast.
    if (std::isnan(volts))
        volts = 0.0;
    const ModeReading reading = ReadMode(mode);
    const double fullScale = reading.rangeVolts / ReadGain(gainByte).gain;
    if (reading.unipolar) {
        // With full scale 2.5 V, 1.25 V gives round(0.5 × 16777215) = 8388608; out-of-range input
        // clamps to 0 or 16777215.
        const double steps = std::round(volts / fullScale * 16777215.0);
        return static_cast<std::uint32_t>(std::clamp(steps, 0.0, 16777215.0));
    }
    const double step = 2.0 * fullScale / 16777215.0;
    const double steps = std::clamp(std::round(volts / step), -8388608.0, 8388607.0);
    // The cast through int32 and the mask keep the two's-complement code in the low 24 bits, so −1
    // step becomes 0xFFFFFF.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(steps)) & 0xFFFFFFU;
}

std::array<std::uint8_t, 4> ThermometerBytes(double celsius)
{
    constexpr int countPerDegree = 16;
    celsius = std::clamp(celsius, -55.0, 125.0);
    const int halfDegrees = static_cast<int>(std::lround(celsius * 2.0));
    const double whole = std::trunc(halfDegrees / 2.0);
    // For 25.3 °C: 50.6 half degrees round to 51, whole is 25, and remaining = 16 − lround(0.55 ×
    // 16) = 7, which reads back as 25 − 0.25 + 9/16 = 25.3125.
    const long remaining = countPerDegree - std::lround((celsius - whole + 0.25) * countPerDegree);
    // After the clamp the magnitude is at most 250, so it fits a byte.
    const auto magnitude = static_cast<std::uint8_t>(std::abs(halfDegrees));
    const bool negative = halfDegrees < 0;
    return {
        static_cast<std::uint8_t>(negative ? (256 - magnitude) & 0xFF : magnitude),
        static_cast<std::uint8_t>(negative ? 0xFF : 0x00),
        static_cast<std::uint8_t>(std::clamp(remaining, 0L, 255L)),
        static_cast<std::uint8_t>(countPerDegree),
    };
}

} // namespace veltar::sim
