#include "ticks.h"

#include <array>
#include <cmath>

namespace veltar::plot {

namespace {

// More ticks than this on one axis is a caller's mistake, not a chart.
constexpr double MaxTicks = 10000;

bool UsableSpan(double span, int maxCount)
{
    return std::isfinite(span) && span > 0 && maxCount > 0;
}

} // namespace

double RoundStep(double span, int maxCount)
{
    if (!UsableSpan(span, maxCount))
        return 0;
    const double raw = span / maxCount;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0}) {
        // A little slack: 0.3 / 3 must give 0.1, not 0.2, despite rounding.
        if (multiple * decade >= raw * (1 - 1e-9))
            return multiple * decade;
    }
    return 10 * decade;
}

double RoundTimeStep(double span, int maxCount)
{
    if (!UsableSpan(span, maxCount))
        return 0;
    const double raw = span / maxCount;
    if (raw <= 1)
        return RoundStep(span, maxCount);
    static constexpr std::array<double, 19> clockSteps = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300,
        600, 900, 1200, 1800, 3600, 7200, 10800, 21600, 43200};
    for (const double step : clockSteps) {
        if (step >= raw * (1 - 1e-9))
            return step;
    }
    constexpr double day = 86400;
    return day * RoundStep(span / day, maxCount);
}

std::vector<double> TicksWithin(double low, double high, double step)
{
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(low) || !std::isfinite(high) || high < low
        || (high - low) / step > MaxTicks || std::fabs(low) / step > 1e15
        || std::fabs(high) / step > 1e15)
        return ticks;
    // Allow a hair of rounding so a bound that is itself a multiple counts.
    const double slack = 1e-9;
    const auto first = static_cast<long long>(std::ceil(low / step - slack));
    const auto last = static_cast<long long>(std::floor(high / step + slack));
    for (long long k = first; k <= last; ++k)
        ticks.push_back(static_cast<double>(k) * step);
    return ticks;
}

} // namespace veltar::plot
