/*
 * Computes noise figures for one channel. NoiseAccumulator::Add buffers each reading in waiting_,
 * and AddWaiting folds a full batch into running Welford sums of time and signed code, both
 * measured from the first in-range reading. FiguresOfSums turns those sums into volts, σ,
 * peak-to-peak, resolution bits and a least-squares drift. Figures works on a copy when readings
 * are still waiting, so it can stay const and leave the batch in place. ComputeNoiseFigures sends
 * a span through the same path.
 */
#include "noise_figures.h"

#include "device_config.h"
#include "measurement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::record {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double ConverterBits = 24;
constexpr double Micro = 1e6;
constexpr double SecondsPerMinute = 60;

// The test uses the raw code as received, before SignedCode converts it.
bool IsFullScale(std::int32_t code, std::uint8_t mode)
{
    const FullScale fullScale = FullScaleCodes(mode);
    return code == fullScale.upper || code == fullScale.lower;
}

// 24 - log2(spread in codes); 24 when the spread is 0, never above 24.
double ResolutionBits(double codes)
{
    if (std::isnan(codes))
        return NaN;
    if (codes <= 0)
        return ConverterBits;
    // A spread below one code would give more than 24 bits, hence the min. For example, σ = 4
    // codes gives 22 bits.
    return std::min(ConverterBits, ConverterBits - std::log2(codes));
}

} // namespace

double CodeStepVolts(std::uint8_t gainByte, std::uint8_t mode)
{
    return CodeToVolts(1, GainFactor(gainByte), mode);
}

NoiseAccumulator::NoiseAccumulator(std::uint8_t gainByte, std::uint8_t mode)
    : gainByte_(gainByte)
    , mode_(mode)
{ }

void NoiseAccumulator::Add(double elapsed, std::int32_t code)
{
    // waitingCount_ is always below BatchSize on entry, because the batch is folded in as soon as
    // it fills.
    waiting_[waitingCount_++] = {elapsed, code};
    if (waitingCount_ == BatchSize)
        AddWaiting();
}

std::size_t NoiseAccumulator::Count() const
{
    std::size_t count = count_;
    // Count is const, so it cannot fold the batch in. Instead it adds the waiting readings that
    // are not full scale.
    for (std::size_t k = 0; k < waitingCount_; ++k)
        count += IsFullScale(waiting_[k].code, mode_) ? 0 : 1;
    return count;
}

// Welford's updates around the first reading, reading by reading, the sums
// kept in locals for the batch.
void NoiseAccumulator::AddWaiting()
{
    const FullScale fullScale = FullScaleCodes(mode_);
    std::size_t count = count_;
    long double meanT = meanT_;
    long double meanY = meanY_;
    long double m2T = m2T_;
    long double m2Y = m2Y_;
    long double cTY = cTY_;
    std::int32_t least = min_;
    std::int32_t most = max_;
    for (std::size_t k = 0; k < waitingCount_; ++k) {
        const NoiseSample &sample = waiting_[k];
        if (sample.code == fullScale.upper || sample.code == fullScale.lower) {
            ++fullScale_;
            continue;
        }
        const std::int32_t value = SignedCode(sample.code, mode_);
        // The first in-range reading sets the origins, so its own t and y are 0. Later readings
        // are summed as offsets from it, which keeps the long double sums small.
        if (count == 0) {
            t0_ = sample.elapsed;
            y0_ = value;
            least = most = value;
        }
        least = std::min(least, value);
        most = std::max(most, value);
        const long double t = static_cast<long double>(sample.elapsed) - t0_;
        const long double y = static_cast<long double>(value) - y0_;
        ++count;
        const auto n = static_cast<long double>(count);
        // In Welford's update, dt uses the old mean and (t − meanT) uses the new one. cTY pairs
        // the old-mean time deviation with the new-mean code deviation, which updates the
        // co-moment exactly.
        const long double dt = t - meanT;
        meanT += dt / n;
        const long double dy = y - meanY;
        meanY += dy / n;
        m2T += dt * (t - meanT);
        m2Y += dy * (y - meanY);
        cTY += dt * (y - meanY);
    }
    count_ = count;
    meanT_ = meanT;
    meanY_ = meanY;
    m2T_ = m2T;
    m2Y_ = m2Y;
    cTY_ = cTY;
    min_ = least;
    max_ = most;
    waitingCount_ = 0;
}

NoiseFigures NoiseAccumulator::Figures() const
{
    if (waitingCount_ == 0)
        return FiguresOfSums();
    // The copy includes the waiting batch, so the original keeps its readings for later Add calls.
    NoiseAccumulator all = *this;
    all.AddWaiting();
    return all.FiguresOfSums();
}

NoiseFigures NoiseAccumulator::FiguresOfSums() const
{
    NoiseFigures figures;
    figures.count = count_;
    figures.fullScaleCount = fullScale_;
    const double lsb = CodeStepVolts(gainByte_, mode_);
    figures.lsbVolts = lsb;
    const double lsbMicro = lsb * Micro;
    const auto n = static_cast<long double>(count_);

    // meanY_ is measured from y0_, so y0_ is added back before scaling by the code step.
    figures.meanVolts = count_ > 0 ? static_cast<double>((y0_ + meanY_) * lsb) : NaN;
    figures.minVolts = count_ > 0 ? min_ * lsb : NaN;
    figures.maxVolts = count_ > 0 ? max_ * lsb : NaN;

    figures.sigmaCodes = count_ > 1 ? static_cast<double>(std::sqrt(m2Y_ / (n - 1))) : NaN;
    figures.peakToPeakCodes = count_ > 1 ? static_cast<double>(max_) - min_ : NaN;
    figures.sigmaMicrovolts = figures.sigmaCodes * lsbMicro;
    figures.peakToPeakMicrovolts = figures.peakToPeakCodes * lsbMicro;
    figures.effectiveBits = ResolutionBits(figures.sigmaCodes);
    figures.noiseFreeBits = ResolutionBits(figures.peakToPeakCodes);

    figures.driftMicrovoltsPerMinute = NaN;
    figures.sigmaDetrendedCodes = NaN;
    if (count_ > 1 && m2T_ > 0) {
        // elapsed is in seconds, so cTY_/m2T_ is the least-squares slope in codes per second. m2T_
        // > 0 rules out the case where every reading has the same time.
        const long double slope = cTY_ / m2T_; // codes per second
        figures.driftMicrovoltsPerMinute = static_cast<double>(slope * lsbMicro * SecondsPerMinute);
        if (count_ > 2) {
            // The residual sum of squares is m2Y − cTY²/m2T. It is clamped at 0 because rounding
            // could make it slightly negative.
            const long double residuals = std::max(0.0L, m2Y_ - cTY_ * slope);
            figures.sigmaDetrendedCodes = static_cast<double>(std::sqrt(residuals / (n - 1)));
        }
    }
    figures.sigmaDetrendedMicrovolts = figures.sigmaDetrendedCodes * lsbMicro;
    return figures;
}

NoiseFigures ComputeNoiseFigures(
    std::span<const NoiseSample> samples, std::uint8_t gainByte, std::uint8_t mode)
{
    // Uses the same Add path in the same order, so the result matches live accumulation.
    NoiseAccumulator accumulator(gainByte, mode);
    for (const NoiseSample &sample : samples)
        accumulator.Add(sample.elapsed, sample.code);
    return accumulator.Figures();
}

} // namespace veltar::record
