#pragma once

#include <cstdint>

namespace veltar {

// The unit's configuration record: the payload of the configuration write,
// in this order, and the three bytes of the settings file's [Global] section.
struct DeviceConfig
{
    std::uint8_t Mode = 0;
    std::uint8_t Gain1 = 0;
    std::uint8_t Gain2 = 0;
};

// Bits of DeviceConfig::Mode.
namespace ModeBit {
inline constexpr std::uint8_t Rate7_5Hz = 0x01; // wins over Rate3_75Hz when both are set
inline constexpr std::uint8_t Rate3_75Hz = 0x02; // neither rate bit: 15 Hz
inline constexpr std::uint8_t RangeLow = 0x04; // ±1.25 V; clear: ±2.5 V
inline constexpr std::uint8_t BufferOn = 0x10;
inline constexpr std::uint8_t ModClock256 = 0x20; // fosc/256; clear: fosc/128
inline constexpr std::uint8_t Unipolar = 0x40; // clear: bipolar
} // namespace ModeBit

// Bits of a gain byte (DeviceConfig::Gain1, DeviceConfig::Gain2).
namespace GainBit {
inline constexpr std::uint8_t IndexMask = 0x07; // gain = 2 to the power of the index
inline constexpr std::uint8_t TestMode = 0x08;
} // namespace GainBit

} // namespace veltar
