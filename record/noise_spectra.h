#pragma once

#include "allan_deviation.h"
#include "noise_density.h"
#include "noise_run.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace veltar::record {

// The Allan deviation and the noise spectral density of a set, over its
// longest run, in codes (times one code step for volts).
struct NoiseSpectra
{
    std::size_t runLength = 0; // M: readings in the run
    double tau0 = 0; // seconds; NaN when the run has fewer than two readings
    std::vector<AllanPoint> allan;
    std::vector<DensityPoint> density;
};

// Both over one run: τ0 the median step of its times, fs = 1/τ0.
NoiseSpectra SpectraOf(const NoiseRun &run);

// One octave of the spectrum: its bins averaged in power.
struct OctavePoint
{
    double frequencyHz = 0; // the geometric centre of the octave's bins
    std::size_t bins = 0;
    double densityCodes = 0;
};

// The spectrum in a few figures:
// - the white-noise level: the median density over the upper half of the
//   band (bins L/4 < k < L/2; the last bin, not doubled, left out);
// - the octaves: bins 2^i ≤ k < 2^(i+1), the last one up to L/2, each the
//   square root of its bins' mean power;
// - the 1/f corner: the upper frequency edge of the octaves, counted from the
//   lowest one, whose density all exceed √2 times the white level (there the
//   low-frequency noise has at least the white noise's power); none when the
//   lowest octave does not.
struct DensitySummary
{
    double whiteCodes = 0; // NaN without a spectrum
    std::optional<double> flickerCornerHz;
    std::vector<OctavePoint> octaves;
};

DensitySummary SummariseDensity(const std::vector<DensityPoint> &density);

} // namespace veltar::record
