// The RMS noise of the unit's converter, referred to its input, as a typical
// 24-bit sigma-delta converter with a programmable-gain amplifier shows it:
// it grows with the output rate (a wider noise bandwidth) and, in volts,
// falls with the gain until the amplifier's own noise floor dominates. The
// range and polarity bits change the size of a code step, not the noise in
// volts; the input buffer and the modulator clock are taken as not changing
// it.
#pragma once

#include <array>
#include <cstdint>

namespace veltar::sim {

// Rows: output rate 3.75, 7.5 and 15 Hz. Columns: gain 1, 2, 4, ... 128.
// Microvolts RMS.
inline constexpr std::array<double, 3> NoiseTableRatesHz {3.75, 7.5, 15.0};
inline constexpr std::array<std::array<double, 8>, 3> NoiseTableMicrovolts {{
    {1.60, 0.85, 0.48, 0.30, 0.20, 0.15, 0.13, 0.12},
    {2.30, 1.20, 0.68, 0.42, 0.28, 0.21, 0.18, 0.17},
    {3.20, 1.70, 0.95, 0.60, 0.40, 0.30, 0.26, 0.24},
}};

// The typical RMS noise, in microvolts at the input, of a channel with this
// gain byte under the output rate of `mode`.
double TypicalNoiseMicrovolts(std::uint8_t mode, std::uint8_t gainByte);

} // namespace veltar::sim
