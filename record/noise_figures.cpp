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
    return std::min(ConverterBits, ConverterBits - std::log2(codes));
}

} // namespace

std::int32_t SignedCode(std::int32_t code, std::uint8_t mode)
{
    code &= 0xFFFFFF;
    if ((mode & ModeBit::Unipolar) == 0 && code > 0x7FFFFF)
        return code - 0x1000000;
    return code;
}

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
    if (IsFullScale(code, mode_)) {
        ++fullScale_;
        return;
    }
    const std::int32_t value = SignedCode(code, mode_);
    if (count_ == 0) {
        t0_ = elapsed;
        y0_ = value;
        min_ = max_ = value;
    }
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
    // Welford's updates around the first reading.
    const long double t = static_cast<long double>(elapsed) - t0_;
    const long double y = static_cast<long double>(value) - y0_;
    ++count_;
    const auto n = static_cast<long double>(count_);
    const long double dt = t - meanT_;
    meanT_ += dt / n;
    const long double dy = y - meanY_;
    meanY_ += dy / n;
    m2T_ += dt * (t - meanT_);
    m2Y_ += dy * (y - meanY_);
    cTY_ += dt * (y - meanY_);
}

NoiseFigures NoiseAccumulator::Figures() const
{
    NoiseFigures figures;
    figures.count = count_;
    figures.fullScaleCount = fullScale_;
    const double lsb = CodeStepVolts(gainByte_, mode_);
    figures.lsbVolts = lsb;
    const double lsbMicro = lsb * Micro;
    const auto n = static_cast<long double>(count_);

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
        const long double slope = cTY_ / m2T_; // codes per second
        figures.driftMicrovoltsPerMinute = static_cast<double>(slope * lsbMicro * SecondsPerMinute);
        if (count_ > 2) {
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
    NoiseAccumulator accumulator(gainByte, mode);
    for (const NoiseSample &sample : samples)
        accumulator.Add(sample.elapsed, sample.code);
    return accumulator.Figures();
}

} // namespace veltar::record
