/*
 * Turns a set's longest run into spectra and summarises the density. SpectraOf derives τ0 from the
 * run's times and then computes the Allan deviation and the Welch density at fs = 1/τ0.
 * SummariseDensity takes a white level from the upper half of the bins, groups the bins into
 * octaves, and finds the 1/f corner from the run of octaves above √2 times that level.
 */
#include "noise_spectra.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::record {

NoiseSpectra SpectraOf(const NoiseRun &run)
{
    NoiseSpectra spectra;
    spectra.runLength = run.Size();
    spectra.tau0 = SamplingInterval(run.elapsed);
    // A τ0 that is NaN or not positive leaves allan and density empty, but runLength is still set.
    if (!(spectra.tau0 > 0))
        return spectra;
    spectra.allan = OverlappingAllanDeviation(run.codes, spectra.tau0);
    spectra.density = WelchDensity(run.codes, 1 / spectra.tau0);
    return spectra;
}

namespace {

double WhiteLevel(const std::vector<DensityPoint> &density)
{
    // density[k − 1] is bin k of L/2 bins.
    const std::size_t half = density.size();
    std::vector<double> upper;
    // With L = 128, half is 64 and this collects bins 33 to 63, which is 31 values. Bin 64 is left
    // out.
    for (std::size_t k = half / 2 + 1; k < half; ++k)
        upper.push_back(density[k - 1].densityCodes);
    if (upper.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const std::size_t mid = upper.size() / 2;
    std::nth_element(upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(mid), upper.end());
    double median = upper[mid];
    if (upper.size() % 2 == 0)
        median = (median
                     + *std::max_element(
                         upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(mid)))
            / 2;
    return median;
}

} // namespace

DensitySummary SummariseDensity(const std::vector<DensityPoint> &density)
{
    DensitySummary summary;
    summary.whiteCodes = WhiteLevel(density);
    const std::size_t half = density.size();
    if (half == 0)
        return summary;
    const double binHz = density[0].frequencyHz; // bin 1 lies at fs / L
    const double threshold = std::sqrt(2.0) * summary.whiteCodes;
    bool flicker = true;
    // Octaves 1, 2–3, 4–7, …; the last bin, at half the rate, joins the last.
    for (std::size_t low = 1; low < half; low *= 2) {
        // With half = 64 the octaves end at bins 1, 3, 7, 15 and 31. The last octave, starting at
        // 32, stretches to bin 64 because 2·32 ≥ 64.
        const std::size_t last = 2 * low >= half ? half : 2 * low - 1;
        double power = 0;
        for (std::size_t k = low; k <= last; ++k)
            power += density[k - 1].densityCodes * density[k - 1].densityCodes;
        const std::size_t bins = last - low + 1;
        const double level = std::sqrt(power / static_cast<double>(bins));
        summary.octaves.push_back(
            {binHz * std::sqrt(static_cast<double>(low * last)), bins, level});
        // Once one octave falls at or below the threshold, flicker stays false, so the corner
        // stays at the last octave that passed. A NaN white level fails every comparison, so no
        // corner is set.
        flicker = flicker && level > threshold;
        if (flicker)
            summary.flickerCornerHz = binHz * static_cast<double>(last);
    }
    return summary;
}

} // namespace veltar::record
