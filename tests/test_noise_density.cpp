// The noise spectral density against the level of white noise, the power of
// a sine, and an independent Welch computation over a short fixed sequence
// (a library's Welch estimate with the same segments, window and scaling).
#include "gaussian_codes.h"
#include "noise_density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace veltar::record {
namespace {

TEST(NoiseDensity, SegmentLengthIsAPowerOfTwoUpToAQuarterOfTheRun)
{
    struct Case
    {
        std::size_t count;
        std::size_t length;
    };
    const Case cases[] = {
        {0, 0}, {63, 0}, // 63/4 < 16: no spectrum
        {64, 16}, {127, 16}, {128, 32}, {1023, 128}, {1024, 256},
        {1000000, 256}, // never longer than 256
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(WelchSegmentLength(c.count), c.length);
    }
    EXPECT_TRUE(WelchDensity(std::vector<std::int32_t>(63, 1), 1).empty());
    EXPECT_TRUE(WelchDensity(std::vector<std::int32_t>(64, 1), 0).empty());
}

TEST(NoiseDensity, WhiteNoiseReadsSigmaTimesSqrtTwoOverFs)
{
    const double sigma = 200;
    const double fs = 7.5;
    const auto codes = GaussianCodes(1 << 16, sigma, 1234, -3000000);
    const auto points = WelchDensity(codes, fs);
    ASSERT_EQ(points.size(), 128U);
    const double level = sigma * std::sqrt(2 / fs);
    for (std::size_t k = 1; k <= points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(points[k - 1].frequencyHz, static_cast<double>(k) * fs / 256);
        // The first bin loses the share of the window's main lobe that the
        // segment mean took away (a factor 5/6 in power); the last bin, at
        // half the rate, is not doubled.
        double expected = level;
        if (k == 1)
            expected *= std::sqrt(5.0 / 6.0);
        if (k == 128)
            expected /= std::sqrt(2.0);
        EXPECT_NEAR(points[k - 1].densityCodes, expected, 0.10 * expected);
    }
}

TEST(NoiseDensity, SineAtABinIsOnePeakOfItsPower)
{
    // A sine of amplitude A at bin 20 of 256 has power A²/2; the Hann window
    // spreads it over bins 19 … 21, whose densities times the bin width sum
    // to that power, with the peak at A² L / (3 fs).
    const double amplitude = 100000;
    const double fs = 15;
    const std::size_t length = 256;
    std::vector<std::int32_t> codes;
    for (std::size_t n = 0; n < 4096; ++n)
        codes.push_back(static_cast<std::int32_t>(std::lround(
            amplitude * std::sin(2 * std::numbers::pi * 20 * static_cast<double>(n) / length))));
    const auto points = WelchDensity(codes, fs);
    ASSERT_EQ(points.size(), length / 2);
    const double bin = fs / length;
    double bandPower = 0;
    for (std::size_t k = 19; k <= 21; ++k)
        bandPower += points[k - 1].densityCodes * points[k - 1].densityCodes * bin;
    const double power = amplitude * amplitude / 2;
    EXPECT_NEAR(bandPower, power, 1e-6 * power);
    const double peak = points[19].densityCodes;
    const double peakPower = amplitude * amplitude * length / (3 * fs);
    EXPECT_NEAR(peak * peak, peakPower, 1e-6 * peakPower);
    for (std::size_t k = 1; k <= points.size(); ++k) {
        if (k < 19 || k > 21) {
            EXPECT_LT(points[k - 1].densityCodes, 1e-4 * peak) << "bin " << k;
        }
    }
}

TEST(NoiseDensity, ShortSequenceMatchesAnIndependentWelch)
{
    // 80 codes at τ0 = 0.266 s: L = 16, nine half-overlapping segments.
    const std::vector<std::int32_t> &codes = ShortCodeSequence();
    const DensityPoint expected[] = {
        {0.2349624060150376, 193.74459285950735},
        {0.4699248120300752, 63.2015905172884},
        {0.7048872180451128, 38.303924029596594},
        {0.9398496240601504, 45.707287065482646},
        {1.1748120300751879, 48.8765874340027},
        {1.4097744360902256, 50.6565589818875},
        {1.6447368421052633, 45.93792327350521},
        {1.8796992481203008, 19.053985050713997},
    };
    const auto points = WelchDensity(codes, 1 / 0.266);
    ASSERT_EQ(points.size(), std::size(expected));
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].frequencyHz, expected[i].frequencyHz, 1e-12);
        EXPECT_NEAR(
            points[i].densityCodes, expected[i].densityCodes, 1e-9 * expected[i].densityCodes);
    }
}

} // namespace
} // namespace veltar::record
