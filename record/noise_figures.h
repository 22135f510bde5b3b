#pragma once

#include "device_config.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veltar::record {

// One reading of a channel for the noise figures: when it was taken (seconds
// on the recording's monotonic axis, `elapsed`) and its 24-bit code as
// received.
struct NoiseSample
{
    double elapsed = 0;
    std::int32_t code = 0;
};

// The noise figures of a set of accepted, in-range readings of one channel
// under one configuration, computed from the codes. A figure that needs more
// readings than the set has is NaN: mean with none; σ, peak-to-peak and the
// resolutions with fewer than 2; drift with fewer than 2 or when every
// reading has the same time; σ detrended likewise or with fewer than 3.
struct NoiseFigures
{
    std::size_t count = 0; // N: in-range readings in the set
    std::size_t fullScaleCount = 0; // full-scale readings, excluded and counted apart
    // Readings left out as settling after a configuration write, counted
    // apart by whoever knows the rows (the accumulator never sees them).
    std::size_t settlingCount = 0;
    double lsbVolts = 0; // one code step in volts under the configuration
    double meanVolts = 0;
    double sigmaCodes = 0; // sample standard deviation (N - 1)
    double sigmaMicrovolts = 0;
    double peakToPeakCodes = 0; // maximum minus minimum
    double peakToPeakMicrovolts = 0;
    double minVolts = 0;
    double maxVolts = 0;
    // 24 - log2(σ in codes), 24 when σ is 0, never above 24.
    double effectiveBits = 0;
    // 24 - log2(peak-to-peak in codes), 24 when it is 0, never above 24.
    double noiseFreeBits = 0;
    // Slope of the least-squares line through (elapsed, volts).
    double driftMicrovoltsPerMinute = 0;
    // Sample standard deviation (N - 1) of the residuals from that line.
    double sigmaDetrendedCodes = 0;
    double sigmaDetrendedMicrovolts = 0;
};

// Signed position of a code on the configuration's scale: in bipolar mode a
// code above 0x7FFFFF is negative (two's complement), in unipolar mode the
// code itself. Volts are this times the code step. Inline: the sums of the
// noise figures stay in registers only across a loop that calls nothing.
inline std::int32_t SignedCode(std::int32_t code, std::uint8_t mode)
{
    code &= 0xFFFFFF;
    if ((mode & ModeBit::Unipolar) == 0 && code > 0x7FFFFF)
        return code - 0x1000000;
    return code;
}
// The volts of one code step for a channel's gain byte and the mode byte.
double CodeStepVolts(std::uint8_t gainByte, std::uint8_t mode);

// Noise figures gathered one reading at a time, in constant memory and
// numerically stable (Welford's updates of the mean, the variance and the
// co-moment with time, in extended precision, around the first reading):
// an offset of 2.5 V under a noise of a fraction of a microvolt over
// millions of readings still gives the right σ. For one channel under one
// configuration (its gain byte and the mode byte).
class NoiseAccumulator
{
public:
    NoiseAccumulator(std::uint8_t gainByte, std::uint8_t mode);

    // Adds a reading; a full-scale code is only counted. Readings wait in a
    // batch of their own and are summed a batch at a time, so that the sums
    // stay in registers across it: several times faster than summing at each
    // call, by the very same operations in the same order.
    void Add(double elapsed, std::int32_t code);
    NoiseFigures Figures() const;
    std::size_t Count() const;

private:
    static constexpr std::size_t BatchSize = 64;

    void AddWaiting();
    NoiseFigures FiguresOfSums() const;

    std::uint8_t gainByte_;
    std::uint8_t mode_;
    std::size_t count_ = 0;
    std::size_t fullScale_ = 0;
    // Origins subtracted before accumulating: the first reading's time and code.
    long double t0_ = 0;
    long double y0_ = 0;
    long double meanT_ = 0;
    long double meanY_ = 0;
    long double m2T_ = 0; // sum of squared deviations of the time
    long double m2Y_ = 0; // of the code
    long double cTY_ = 0; // co-moment of time and code
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
    std::array<NoiseSample, BatchSize> waiting_ {};
    std::size_t waitingCount_ = 0;
};

// The figures of a sequence of readings of one channel under one
// configuration (full-scale codes excluded and counted), as the accumulator
// gives them for the same readings in the same order.
NoiseFigures ComputeNoiseFigures(
    std::span<const NoiseSample> samples, std::uint8_t gainByte, std::uint8_t mode);

} // namespace veltar::record
