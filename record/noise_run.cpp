/*
 * Helpers for runs of readings. SamplingInterval finds the median step between times rounded to
 * whole milliseconds. LongestRun appends readings to the current run, and Break keeps that run
 * when it is at least as long as the longest so far.
 */
#include "noise_run.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::record {

double SamplingInterval(std::span<const double> elapsed)
{
    if (elapsed.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<long long> steps;
    steps.reserve(elapsed.size() - 1);
    // Rounding to whole milliseconds makes 0.1004 s and 0.2 s into 100 and 200, a step of 100.
    long long previous = std::llround(elapsed[0] * 1000);
    for (std::size_t i = 1; i < elapsed.size(); ++i) {
        const long long now = std::llround(elapsed[i] * 1000);
        steps.push_back(now - previous);
        previous = now;
    }
    const std::size_t mid = steps.size() / 2;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(mid), steps.end());
    double median = static_cast<double>(steps[mid]);
    // After nth_element, every element before mid is at most steps[mid], so their maximum is the
    // lower middle value. For steps {100,100,101,102} this gives (101 + 100)/2 = 100.5 ms.
    if (steps.size() % 2 == 0) {
        const long long below
            = *std::max_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(mid));
        median = (median + static_cast<double>(below)) / 2;
    }
    return median / 1000;
}

void LongestRun::Add(double elapsed, std::int32_t signedCode)
{
    current_.elapsed.push_back(elapsed);
    current_.codes.push_back(signedCode);
}

void LongestRun::Break()
{
    if (current_.Size() == 0)
        return;
    // Using >= means that of two runs of equal length, the later one is kept.
    if (current_.Size() >= longest_.Size())
        longest_ = std::move(current_);
    current_ = NoiseRun {};
}

const NoiseRun &LongestRun::Longest() const
{
    // The current run counts even before Break is called, so readings at the end of a set are not
    // lost.
    return current_.Size() > 0 && current_.Size() >= longest_.Size() ? current_ : longest_;
}

} // namespace veltar::record
