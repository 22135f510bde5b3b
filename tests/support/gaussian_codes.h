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

// 80 codes, a ramp, a slow sine and pseudo-random codes together, small
// enough for the noise figures' definitions to be evaluated by hand (term by
// term) beside the code under test.
inline const std::vector<std::int32_t> &ShortCodeSequence()
{
    static const std::vector<std::int32_t> codes {-39958, -39893, -39923, -39850, -39758, -39747,
        -39597, -39557, -39664, -39739, -39661, -39722, -39752, -39763, -39844, -39941, -39856,
        -40052, -39986, -39974, -40138, -40077, -40099, -40047, -40187, -40072, -39987, -40130,
        -39900, -39957, -39827, -39801, -39675, -39620, -39589, -39468, -39454, -39539, -39492,
        -39354, -39503, -39455, -39415, -39410, -39479, -39657, -39560, -39650, -39740, -39734,
        -39806, -39826, -39784, -39961, -39860, -39939, -39852, -39795, -39921, -39881, -39786,
        -39596, -39702, -39556, -39481, -39452, -39356, -39343, -39243, -39260, -39209, -39268,
        -39244, -39139, -39164, -39289, -39254, -39358, -39471, -39414};
    return codes;
}
