#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace veltar::record {

// The discrete Fourier transform X_k = Σ_n x_n e^{−2πi kn/L} of a fixed
// power-of-two length L, in place (iterative radix-2, twiddles computed once).
class FourierTransform
{
public:
    // length: a power of two, at least 2.
    explicit FourierTransform(std::size_t length);

    std::size_t Length() const { return length_; }
    // data: exactly Length() values, replaced by their transform.
    void Transform(std::vector<std::complex<double>> &data) const;

private:
    std::size_t length_;
    std::vector<std::size_t> reversed_; // bit-reversed index of each position
    std::vector<std::complex<double>> twiddles_; // e^{−2πi k/L}, k < L/2
};

} // namespace veltar::record
