#pragma once

#include <array>
#include <cstddef>

namespace veltar::record {

// N, minimum, mean and maximum of the accepted temperatures of a recording,
// in degrees Celsius. With N 0 the other three are NaN.
struct TemperatureFigures
{
    std::size_t count = 0;
    double min = 0;
    double mean = 0;
    double max = 0;
};

// Gathers the temperature figures one reading at a time (stable mean). The
// readings wait in a batch and are summed a batch at a time, as the noise
// figures are: the same operations in the same order, with the sums in
// registers.
class TemperatureAccumulator
{
public:
    void Add(long double degrees);
    TemperatureFigures Figures() const;

private:
    static constexpr std::size_t BatchSize = 64;

    void AddWaiting();

    std::size_t count_ = 0;
    long double mean_ = 0;
    long double min_ = 0;
    long double max_ = 0;
    std::array<long double, BatchSize> waiting_ {};
    std::size_t waitingCount_ = 0;
};

} // namespace veltar::record
