#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Gaussian white noise of RMS sigma as rounded codes around an offset, from
// a fixed seed. Box-Muller over mt19937_64, whose sequence the standard fixes,
// so every standard library draws the same codes.
inline std::vector<std::int32_t> GaussianCodes(
    std::size_t count, double sigma, std::uint64_t seed, std::int32_t offset = 0)
{
    std::mt19937_64 engine(seed);
    const auto uniform
        = [&engine] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; };
    std::vector<std::int32_t> codes;
    codes.reserve(count);
    while (codes.size() < count) {
        const double radius = std::sqrt(-2 * std::log(uniform()));
        const double angle = 2 * std::numbers::pi * uniform();
        codes.push_back(
            offset + static_cast<std::int32_t>(std::lround(sigma * radius * std::cos(angle))));
        if (codes.size() < count)
            codes.push_back(
                offset + static_cast<std::int32_t>(std::lround(sigma * radius * std::sin(angle))));
    }
    return codes;
}
