#include "temperature_figures.h"

#include <algorithm>
#include <limits>

namespace veltar::record {

void TemperatureAccumulator::Add(long double degrees)
{
    if (count_ == 0)
        min_ = max_ = degrees;
    min_ = std::min(min_, degrees);
    max_ = std::max(max_, degrees);
    ++count_;
    mean_ += (degrees - mean_) / static_cast<long double>(count_);
}

TemperatureFigures TemperatureAccumulator::Figures() const
{
    if (count_ == 0) {
        constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
        return {0, NaN, NaN, NaN};
    }
    return {
        count_, static_cast<double>(min_), static_cast<double>(mean_), static_cast<double>(max_)};
}

} // namespace veltar::record
