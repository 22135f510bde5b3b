#pragma once

// Noise figures of a plausible set of 256 readings, every figure finite and
// shown with digits to spare, for tests of what shows them.

#include "noise_figures.h"

namespace veltar::testing {

inline record::NoiseFigures SampleNoiseFigures()
{
    record::NoiseFigures f;
    f.count = 256;
    f.meanVolts = 1.234567;
    f.sigmaMicrovolts = 0.8125;
    f.sigmaCodes = 2.5;
    f.peakToPeakMicrovolts = 5.5;
    f.peakToPeakCodes = 17;
    f.effectiveBits = 22.68;
    f.noiseFreeBits = 19.9;
    f.driftMicrovoltsPerMinute = -0.125;
    f.sigmaDetrendedMicrovolts = 0.75;
    return f;
}

} // namespace veltar::testing
