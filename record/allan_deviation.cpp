#include "allan_deviation.h"

#include <cmath>

namespace veltar::record {

std::vector<AllanPoint> OverlappingAllanDeviation(std::span<const std::int32_t> codes, double tau0)
{
    std::vector<AllanPoint> points;
    const std::size_t count = codes.size();
    if (count < 2 || !(tau0 > 0))
        return points;
    // prefix[k] = y_0 + … + y_{k−1}, around the first code so the sums stay small.
    std::vector<std::int64_t> prefix(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k)
        prefix[k + 1] = prefix[k] + (static_cast<std::int64_t>(codes[k]) - codes[0]);
    for (std::size_t m = 1; 2 * m <= count; m *= 2) {
        const std::size_t terms = count - 2 * m + 1;
        // Each inner sum is an exact integer; their squares are summed in
        // double, whose rounding stays far below the noise of any estimate.
        double sum = 0;
        for (std::size_t j = 0; j < terms; ++j) {
            const auto inner
                = static_cast<double>(prefix[j + 2 * m] - 2 * prefix[j + m] + prefix[j]);
            sum += inner * inner;
        }
        const auto md = static_cast<double>(m);
        const double variance = sum / (2 * md * md * static_cast<double>(terms));
        points.push_back({m, md * tau0, terms, std::sqrt(variance)});
    }
    return points;
}

} // namespace veltar::record
