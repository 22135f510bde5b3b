#include "random_draw.h"

#include <cmath>
#include <numbers>

namespace veltar::sim {

namespace {

// The SplitMix64 finaliser: every input bit changes about half the output bits.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27U)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31U);
}

std::uint64_t Key(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return Mix(Mix(Mix(Mix(seed) ^ a) ^ b) ^ c);
}

// 53 random bits onto the open interval (0, 1).
double OpenUnit(std::uint64_t bits)
{
    return (static_cast<double>(bits >> 11U) + 0.5) / 9007199254740992.0; // 2^53
}

} // namespace

double UniformDraw(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return OpenUnit(Key(seed, a, b, c));
}

double GaussianDraw(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    const std::uint64_t key = Key(seed, a, b, c);
    const double u1 = OpenUnit(Mix(key));
    const double u2 = OpenUnit(Mix(key ^ 0xD1B54A32D192ED03ULL));
    // Box-Muller.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

} // namespace veltar::sim
