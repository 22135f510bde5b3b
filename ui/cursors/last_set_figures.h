#pragma once

#include "run_figures.h"

#include <array>
#include <cstddef>

namespace veltar {

// What a window shows of the figures of a span: each channel's last set
// (the figures, their spectra and one code step), the temperature, and how
// many channel sets the span holds.
struct LastSetFigures
{
    std::array<record::NoiseFigures, 2> channels;
    std::array<record::NoiseSpectra, 2> spectra;
    std::array<double, 2> lsbVolts {};
    record::TemperatureFigures temperature;
    std::size_t sets = 0;
};

// `codesOnly`: the scale is unknown, the figures in volts are left out.
LastSetFigures LastSetsOf(const record::RunFigures &figures, bool codesOnly);

} // namespace veltar
