/*
 * Keeps a running count, minimum, maximum and mean of temperatures. Readings are buffered in a
 * batch of 64 and each full batch is folded in at once; Figures folds a partial batch into a copy,
 * so it can stay const.
 */
#include "temperature_figures.h"

#include <algorithm>
#include <limits>

namespace veltar::record {

void TemperatureAccumulator::Add(long double degrees)
{
    waiting_[waitingCount_++] = degrees;
    if (waitingCount_ == BatchSize)
        AddWaiting();
}

void TemperatureAccumulator::AddWaiting()
{
    std::size_t count = count_;
    long double mean = mean_;
    long double least = min_;
    long double most = max_;
    for (std::size_t k = 0; k < waitingCount_; ++k) {
        const long double degrees = waiting_[k];
        // The very first reading seeds the minimum and maximum, which would otherwise start at
        // zero.
        if (count == 0)
            least = most = degrees;
        least = std::min(least, degrees);
        most = std::max(most, degrees);
        ++count;
        // Incremental mean: with a mean of 20 after one reading, a second reading of 22 gives 20 +
        // (22 − 20)/2 = 21.
        mean += (degrees - mean) / static_cast<long double>(count);
    }
    count_ = count;
    mean_ = mean;
    min_ = least;
    max_ = most;
    waitingCount_ = 0;
}

TemperatureFigures TemperatureAccumulator::Figures() const
{
    if (waitingCount_ > 0) {
        TemperatureAccumulator all = *this;
        all.AddWaiting();
        return all.Figures();
    }
    if (count_ == 0) {
        constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
        return {0, NaN, NaN, NaN};
    }
    return {
        count_, static_cast<double>(min_), static_cast<double>(mean_), static_cast<double>(max_)};
}

} // namespace veltar::record
