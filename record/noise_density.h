#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veltar::record {

// One point of the noise spectral density: a frequency and the density there
// in codes per √Hz (times one code step for volts per √Hz).
struct DensityPoint
{
    double frequencyHz = 0;
    double densityCodes = 0;
};

// Welch's segment length for a run of M readings: min(256, the largest power
// of two ≤ M/4); 0 (no spectrum) when that is below 16.
std::size_t WelchSegmentLength(std::size_t count);

// The one-sided noise spectral density of a run of consecutive readings
// (signed codes) sampled at fs, by Welch's method. With L the segment length
// above, segments start at 0, L/2, L, … while they fit; each has its own mean
// subtracted and is multiplied by the periodic Hann window
// w_n = 0.5 − 0.5 cos(2πn/L); with X_k its discrete Fourier transform,
//
//     P_k = |X_k|² / (fs Σ w_n²),  doubled for 0 < k < L/2,
//
// averaged over the segments. The density is √P_k at k fs / L for
// k = 1 … L/2. White noise of RMS σ reads σ √(2 / fs) across the band. Empty
// when the run is too short or fs is not positive.
std::vector<DensityPoint> WelchDensity(std::span<const std::int32_t> codes, double fs);

} // namespace veltar::record
