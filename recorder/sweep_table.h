#pragma once

#include "noise_figures.h"
#include "noise_spectra.h"
#include "sweep_plan.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltar::recorder {

// The figures of one channel at one step of a sweep.
struct SweepResult
{
    SweepStep step;
    int channel = 1;
    SweepInput input = SweepInput::Zero;
    record::NoiseFigures figures; // over the step's readings, settling left out
    record::NoiseSpectra spectra;
    std::optional<long double> temperature; // read once per step
    std::chrono::system_clock::time_point time; // the step's first reading not settling
};

// The one header line of a sweep table, without its line end.
inline constexpr std::string_view SweepHeader = "rate_Hz,gain,channel,input,N,mean_V,rms_uV,pp_uV,"
                                                "rms_codes,pp_codes,effective_bits,"
                                                "noise_free_bits,temp_C,time_utc";

// One result as its line of the table, with its LF: the rate as 3.75, 7.5
// or 15; the mean with nine decimals; σ and peak-to-peak in µV with four;
// σ in codes and the resolutions with two; peak-to-peak codes whole; the
// temperature with one (empty without it); a figure that has no value
// (too few readings) empty. Numbers never depend on the locale.
std::string SweepLine(const SweepResult &result);

// The table as a data sheet prints it, for a terminal: a block per channel,
// rates down and gains across, "σ µV (p-p µV)", then the effective and the
// noise-free resolution in bits.
std::string DataSheetTable(const std::vector<SweepResult> &results, std::size_t samples);

} // namespace veltar::recorder
