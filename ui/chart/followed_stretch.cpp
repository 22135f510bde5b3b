#include "followed_stretch.h"

#include <cmath>

namespace veltar {

namespace {

// Of the rows' time, the coarse step for everything is at least this part.
constexpr double EverythingSteps = 64;

// The smallest 1, 2 or 5 times a power of ten that is at least `least`.
double CoarseStep(double least)
{
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (const double mantissa : {1.0, 2.0, 5.0}) {
        if (mantissa * decade >= least)
            return mantissa * decade;
    }
    return 10 * decade;
}

} // namespace

std::optional<FollowedStretch> WholeColumnStretch(
    double oldest, double newest, double span, int columns)
{
    const double kept = newest - oldest;
    if (columns < 1 || !std::isfinite(kept) || !(kept > 0))
        return std::nullopt;
    if (span > 0 && kept >= span) {
        const double step = span / columns;
        const double end = std::ceil(newest / step);
        return FollowedStretch {(end - columns) * step, end * step, step};
    }
    const double step = CoarseStep(kept / EverythingSteps);
    const double from = std::floor(oldest / step) * step;
    const double to = std::ceil(newest / step) * step;
    if (!(to > from) || !std::isfinite(step))
        return std::nullopt;
    return FollowedStretch {from, to, 0};
}

} // namespace veltar
