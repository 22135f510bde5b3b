// The run the Allan deviation and the spectrum are computed over: τ0 from
// the times as written, and the longest run of a set.
#include "noise_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace veltar::record {
namespace {

TEST(NoiseRun, SamplingIntervalIsTheMedianStepInWholeMilliseconds)
{
    struct Case
    {
        std::vector<double> elapsed;
        double tau0;
    };
    const Case cases[] = {
        {{0, 0.5, 1.0, 1.5}, 0.5}, // evenly spaced
        {{0, 0.2667, 0.5333, 0.8}, 0.267}, // steps of 267, 266, 267 ms as written
        {{0, 0.1, 0.2, 5.0, 5.1}, 0.1}, // one long gap does not count
        {{0, 0.1, 0.3, 0.6}, 0.2}, // odd count of steps: the middle one
        {{0, 0.1, 0.3, 0.6, 1.0}, 0.25}, // even: the mean of the two middle steps
        {{10.0004, 10.2664}, 0.266}, // 10.000 and 10.266 as written
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elapsed.size());
        EXPECT_NEAR(SamplingInterval(c.elapsed), c.tau0, 1e-12);
    }
    EXPECT_TRUE(std::isnan(SamplingInterval(std::vector<double> {1.0})));
}

TEST(NoiseRun, LongestRunKeepsTheLatestOfEquals)
{
    LongestRun runs;
    EXPECT_EQ(runs.Longest().Size(), 0U);
    runs.Break(); // nothing to end
    runs.Add(0.0, 1);
    runs.Add(0.5, 2);
    runs.Break();
    runs.Add(2.0, 3);
    EXPECT_EQ(runs.Longest().codes, (std::vector<std::int32_t> {1, 2}));
    runs.Add(2.5, 4);
    // Equal length: the later run is the one kept, even before it ends.
    EXPECT_EQ(runs.Longest().codes, (std::vector<std::int32_t> {3, 4}));
    runs.Break();
    runs.Add(4.0, 5);
    runs.Break();
    EXPECT_EQ(runs.Longest().codes, (std::vector<std::int32_t> {3, 4}));
    EXPECT_EQ(runs.Longest().elapsed, (std::vector<double> {2.0, 2.5}));
}

} // namespace
} // namespace veltar::record
