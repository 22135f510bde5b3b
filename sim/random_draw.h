// Random draws that are pure functions of their keys (a seed and three
// numbers), so that a value drawn for one conversion never depends on what
// else was drawn before it.
#pragma once

#include <cstdint>

namespace veltar::sim {

// Uniform in the open interval (0, 1).
double UniformDraw(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c);
// Standard normal: mean 0, standard deviation 1.
double GaussianDraw(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c);

} // namespace veltar::sim
