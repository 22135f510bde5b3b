#pragma once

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

// Gathers the temperature figures one reading at a time (stable mean).
class TemperatureAccumulator
{
public:
    void Add(long double degrees);
    TemperatureFigures Figures() const;

private:
    std::size_t count_ = 0;
    long double mean_ = 0;
    long double min_ = 0;
    long double max_ = 0;
};

} // namespace veltar::record
