// The overlapping Allan deviation against values worked out by hand, the
// laws of white noise and of a random walk, and a direct evaluation of the
// double sum over a short fixed sequence (computed apart, in double
// precision, term by term).
#include "allan_deviation.h"
#include "gaussian_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace veltar::record {
namespace {

std::vector<std::int32_t> Codes(std::size_t count, std::int32_t (*code)(std::size_t))
{
    std::vector<std::int32_t> codes;
    for (std::size_t i = 0; i < count; ++i)
        codes.push_back(code(i));
    return codes;
}

TEST(AllanDeviation, PointsAtPowersOfTwoWhileTwoMFit)
{
    const auto codes = Codes(37, [](std::size_t) { return std::int32_t {5}; });
    const auto points = OverlappingAllanDeviation(codes, 0.25);
    ASSERT_EQ(points.size(), 5U); // m = 1, 2, 4, 8, 16; 2·32 > 37
    const std::size_t ms[] = {1, 2, 4, 8, 16};
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].m, ms[i]);
        EXPECT_DOUBLE_EQ(points[i].tauSeconds, 0.25 * static_cast<double>(ms[i]));
        EXPECT_EQ(points[i].terms, 37 - 2 * ms[i] + 1);
        EXPECT_EQ(points[i].deviationCodes, 0); // a constant does not move
    }
}

TEST(AllanDeviation, TooShortOrNoIntervalGivesNothing)
{
    const std::vector<std::int32_t> one {7};
    const std::vector<std::int32_t> two {7, 9};
    EXPECT_TRUE(OverlappingAllanDeviation(one, 1).empty());
    EXPECT_TRUE(OverlappingAllanDeviation(two, 0).empty());
    EXPECT_TRUE(OverlappingAllanDeviation(two, std::nan("")).empty());
    // Two readings give one term at τ0: ((9 − 7)² / 2)^½ = √2.
    const auto points = OverlappingAllanDeviation(two, 1);
    ASSERT_EQ(points.size(), 1U);
    EXPECT_EQ(points[0].terms, 1U);
    EXPECT_DOUBLE_EQ(points[0].deviationCodes, std::sqrt(2.0));
}

TEST(AllanDeviation, AlternatingIsASqrtTwoAtTauZeroAndZeroBeyond)
{
    // ±a around a bipolar zero: each difference is 2a, so σ²(τ0) = 4a²/2;
    // over any even m the two halves cancel.
    const auto codes
        = Codes(64, [](std::size_t i) { return std::int32_t {i % 2 == 0 ? 300 : -300}; });
    const auto points = OverlappingAllanDeviation(codes, 0.5);
    ASSERT_EQ(points.size(), 6U);
    EXPECT_NEAR(points[0].deviationCodes, 300 * std::sqrt(2.0), 1e-9);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_EQ(points[i].deviationCodes, 0) << "m " << points[i].m;
}

TEST(AllanDeviation, RampIsRateTimesMOverSqrtTwo)
{
    // y_i = 3 i: each inner sum is m · 3m, so σ(m τ0) = 3 m / √2.
    const auto codes
        = Codes(200, [](std::size_t i) { return static_cast<std::int32_t>(3 * i) - 8000000; });
    const auto points = OverlappingAllanDeviation(codes, 1);
    ASSERT_EQ(points.size(), 7U);
    for (const AllanPoint &point : points)
        EXPECT_NEAR(point.deviationCodes, 3.0 * static_cast<double>(point.m) / std::sqrt(2.0), 1e-9)
            << "m " << point.m;
}

TEST(AllanDeviation, WhiteNoiseFallsAsOneOverSqrtTau)
{
    const double sigma = 1000;
    const auto codes = GaussianCodes(1 << 16, sigma, 20261217);
    const auto points = OverlappingAllanDeviation(codes, 0.25);
    // At τ0 it equals the RMS noise; up to τ = N/16 τ0 it falls as 1/√τ.
    for (const AllanPoint &point : points) {
        if (point.m > (1U << 16) / 16)
            break;
        const double expected = sigma / std::sqrt(static_cast<double>(point.m));
        EXPECT_NEAR(point.deviationCodes, expected, 0.10 * expected) << "m " << point.m;
    }
}

TEST(AllanDeviation, RandomWalkRisesAsSqrtTau)
{
    // Steps of RMS s: the Allan variance of a random walk is
    // s² (2m² + 1) / (6m), rising as τ for large m.
    const double step = 50;
    const auto steps = GaussianCodes(1 << 16, step, 7);
    std::vector<std::int32_t> codes;
    std::int32_t level = 0;
    for (const std::int32_t s : steps)
        codes.push_back(level += s);
    const auto points = OverlappingAllanDeviation(codes, 1);
    for (const AllanPoint &point : points) {
        if (point.m > 256)
            break;
        const auto m = static_cast<double>(point.m);
        const double expected = step * std::sqrt((2 * m * m + 1) / (6 * m));
        EXPECT_NEAR(point.deviationCodes, expected, 0.15 * expected) << "m " << point.m;
    }
    // Slope of the log-log line from 8 τ0 to 256 τ0: near one half.
    const double slope
        = std::log(points[8].deviationCodes / points[3].deviationCodes) / std::log(32.0);
    EXPECT_NEAR(slope, 0.5, 0.08);
}

TEST(AllanDeviation, ShortSequenceMatchesTheDoubleSum)
{
    // 80 codes: a ramp, a slow sine and pseudo-random codes; the expected
    // deviations are the definition's double sum evaluated term by term.
    const std::vector<std::int32_t> &codes = ShortCodeSequence();
    struct Expected
    {
        std::size_t m;
        std::size_t terms;
        double deviation;
    };
    const Expected expected[] = {
        {1, 79, 66.83618742393291},
        {2, 77, 69.54103945751149},
        {4, 73, 111.0300542430088},
        {8, 65, 188.43583061513377},
        {16, 49, 204.68463329508361},
        {32, 17, 154.03938357551738},
    };
    const auto points = OverlappingAllanDeviation(codes, 0.266);
    ASSERT_EQ(points.size(), std::size(expected));
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].m, expected[i].m);
        EXPECT_EQ(points[i].terms, expected[i].terms);
        EXPECT_NEAR(points[i].deviationCodes, expected[i].deviation, 1e-9 * expected[i].deviation);
    }
}

} // namespace
} // namespace veltar::record
