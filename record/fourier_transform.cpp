/*
 * Precomputes, for one power-of-two length, the bit-reversal permutation and the L/2 twiddle
 * factors; Transform then reorders the data by that permutation and runs log2 L passes of
 * butterflies in place.
 */
#include "fourier_transform.h"

#include <numbers>
#include <utility>

namespace veltar::record {

FourierTransform::FourierTransform(std::size_t length)
    : length_(length)
    , reversed_(length, 0)
    , twiddles_(length / 2)
{
    std::size_t bits = 0;
    // bits becomes log2 L: for L = 8 it is 3, and index 1 (001) reverses to 4 (100).
    while ((std::size_t {1} << bits) < length)
        ++bits;
    for (std::size_t i = 0; i < length; ++i) {
        std::size_t r = 0;
        for (std::size_t b = 0; b < bits; ++b)
            r |= ((i >> b) & 1U) << (bits - 1 - b);
        reversed_[i] = r;
    }
    for (std::size_t k = 0; k < length / 2; ++k)
        twiddles_[k] = std::polar(
            1.0, -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length));
}

void FourierTransform::Transform(std::vector<std::complex<double>> &data) const
{
    for (std::size_t i = 0; i < length_; ++i)
        if (i < reversed_[i])
            std::swap(data[i], data[reversed_[i]]);
    for (std::size_t half = 1; half < length_; half *= 2) {
        // A pass over blocks of 2·half needs e^{−2πi k/(2·half)}, which is entry k·stride of the
        // table.
        const std::size_t stride = length_ / (2 * half);
        for (std::size_t start = 0; start < length_; start += 2 * half)
            for (std::size_t k = 0; k < half; ++k) {
                const std::complex<double> odd = twiddles_[k * stride] * data[start + k + half];
                data[start + k + half] = data[start + k] - odd;
                data[start + k] += odd;
            }
    }
}

} // namespace veltar::record
