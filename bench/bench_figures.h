#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// The figures every benchmark prints: the median of its runs, in milliseconds.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}
