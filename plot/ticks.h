#pragma once

// Round tick positions for an axis.

#include <vector>

namespace veltar::plot {

// The smallest step of 1, 2 or 5 times a power of ten that puts at most
// maxCount steps into span. 0 when span is not a positive finite number.
double RoundStep(double span, int maxCount);

// The smallest step of a clock-friendly series (fractions of a second by 1, 2
// and 5; then 1, 2, 5, 10, 15, 20, 30 s; 1, 2, 5, 10, 15, 20, 30 min; 1, 2, 3, 6,
// 12 h; whole days by 1, 2 and 5) that puts at most maxCount steps into span.
double RoundTimeStep(double span, int maxCount);

// The multiples of step within [low, high], ascending; each is k × step
// computed afresh (no running sum), so 0 is exactly 0. Empty when step is not
// positive or the range holds an unreasonable number of them.
std::vector<double> TicksWithin(double low, double high, double step);

} // namespace veltar::plot
