/*
 * Estimates a noise spectral density from integer codes by Welch's method. WelchSegmentLength
 * picks a power-of-two segment length, which then sizes the Hann window and the FourierTransform.
 * WelchDensity slides half-overlapping segments over the codes, takes out each segment's mean,
 * applies the window, transforms the segment and adds up the power in each bin before scaling the
 * sums to a one-sided density.
 */
#include "noise_density.h"

#include "fourier_transform.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace veltar::record {

namespace {

constexpr std::size_t LongestSegment = 256;
constexpr std::size_t ShortestSegment = 16;

// The periodic Hann window of length L.
std::vector<double> HannWindow(std::size_t length)
{
    std::vector<double> window(length);
    for (std::size_t n = 0; n < length; ++n)
        window[n] = 0.5
            - 0.5
                * std::cos(
                    2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(length));
    return window;
}

} // namespace

std::size_t WelchSegmentLength(std::size_t count)
{
    // The largest power of two L with 4 L ≤ M, no longer than 256.
    std::size_t length = 1;
    // Doubles only while four copies of the next length still fit. For 1000 codes it stops at 128,
    // because 4·256 = 1024 exceeds 1000.
    while (length < LongestSegment && 4 * (2 * length) <= count)
        length *= 2;
    // Short runs give 0. For 63 codes the loop stops at 8, which is below 16, so the result is 0.
    return length >= ShortestSegment && 4 * length <= count ? length : 0;
}

std::vector<DensityPoint> WelchDensity(std::span<const std::int32_t> codes, double fs)
{
    const std::size_t length = WelchSegmentLength(codes.size());
    if (length == 0 || !(fs > 0))
        return {};
    const std::vector<double> window = HannWindow(length);
    double windowPower = 0;
    for (const double w : window)
        windowPower += w * w;
    const FourierTransform transform(length);
    std::vector<std::complex<double>> data(length);
    std::vector<double> power(length / 2 + 1, 0);
    std::size_t segments = 0;
    // Segments step by half a length. With L = 128 and 1000 codes they start at 0, 64, … 832,
    // which makes 14 segments.
    for (std::size_t start = 0; start + length <= codes.size(); start += length / 2) {
        // The segment's mean, around its first code so the sum stays exact.
        const std::int32_t origin = codes[start];
        // Each difference is taken in 64 bits, so codes far apart cannot overflow, and a sum of up
        // to 256 such differences stays exact.
        std::int64_t sum = 0;
        for (std::size_t n = 0; n < length; ++n)
            sum += static_cast<std::int64_t>(codes[start + n]) - origin;
        const double mean = static_cast<double>(sum) / static_cast<double>(length);
        for (std::size_t n = 0; n < length; ++n)
            data[n]
                = (static_cast<double>(static_cast<std::int64_t>(codes[start + n]) - origin) - mean)
                * window[n];
        transform.Transform(data);
        // Bin 0 is skipped because the mean is already removed, and power[0] is never read.
        for (std::size_t k = 1; k <= length / 2; ++k)
            power[k] += std::norm(data[k]);
        ++segments;
    }
    std::vector<DensityPoint> points;
    points.reserve(length / 2);
    // segments is at least 1, because WelchSegmentLength guarantees 4 L ≤ count whenever length is
    // not 0.
    const double scale = 1 / (fs * windowPower * static_cast<double>(segments));
    for (std::size_t k = 1; k <= length / 2; ++k) {
        // The Nyquist bin k = L/2 has no mirror image, so it is not doubled.
        const double onesided = k < length / 2 ? 2 : 1;
        points.push_back({static_cast<double>(k) * fs / static_cast<double>(length),
            std::sqrt(power[k] * scale * onesided)});
    }
    return points;
}

} // namespace veltar::record
