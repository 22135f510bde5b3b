#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veltar::record {

// One point of the Allan deviation: the averaging time τ = m τ0, the number
// of terms its sum had (M − 2m + 1) and the deviation in codes (times one
// code step for volts).
struct AllanPoint
{
    std::size_t m = 0;
    double tauSeconds = 0;
    std::size_t terms = 0;
    double deviationCodes = 0;
};

// The overlapping Allan deviation of a run of M consecutive readings
// y_1 … y_M (signed codes) taken τ0 apart, at τ = m τ0 for m = 1, 2, 4, 8, …
// while 2m ≤ M:
//
//     σ²(m τ0) = 1 / (2 m² (M − 2m + 1))
//                · Σ_{j=1}^{M−2m+1} ( Σ_{i=j}^{j+m−1} (y_{i+m} − y_i) )²
//
// The inner sum is S_{j+2m} − 2 S_{j+m} + S_j over the prefix sums S of the
// codes, kept in 64-bit integers (exact), so every m costs one pass over the
// run. Empty when M < 2 or τ0 is not positive.
std::vector<AllanPoint> OverlappingAllanDeviation(std::span<const std::int32_t> codes, double tau0);

} // namespace veltar::record
