// What the unit's converter and thermometer give for a physical input.
#pragma once

#include <array>
#include <cstdint>

namespace veltar::sim {

// The 24-bit code that a converter with a 2.5 V reference gives for `volts`
// at the channel's gain (bits 0 to 2 of `gainByte`) and the polarity (Mode bit
// 0x40 set: unipolar) and range (Mode bit 0x04 set: half the span) of `mode`.
// Unipolar: 0 .. 2.5/gain V onto 0 .. 0xFFFFFF. Bipolar: -2.5/gain ..
// +2.5/gain V onto two's-complement codes. Clamped at full scale.
std::uint32_t ChannelCode(std::uint8_t mode, std::uint8_t gainByte, double volts);

// The four thermometer bytes for `celsius` (clamped to -55 .. +125): the
// temperature in half degrees (two's complement of the magnitude when
// negative), the sign byte (0xFF when negative), the count remaining and the
// count per degree (16), chosen so that
// trunc(half degrees / 2) - 0.25 + (16 - count remaining) / 16 comes nearest.
std::array<std::uint8_t, 4> ThermometerBytes(double celsius);

} // namespace veltar::sim
