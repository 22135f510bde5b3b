#pragma once

// The Allan deviation and the noise density of every channel and set as CSV
// tables, for a spreadsheet or a plotting script.

#include "run_figures.h"

#include <string>
#include <vector>

namespace veltar::report {

inline constexpr std::string_view AllanHeader = "channel,set,tau_s,adev_uV,terms";
inline constexpr std::string_view DensityHeader = "channel,set,frequency_Hz,nsd_nV_per_rtHz";

// One row per channel, set and τ, in the order of `sets` (the sets' first
// rows, channel 1 before 2): the channel, the set's number (from 1), τ in
// seconds, the overlapping Allan deviation in µV and its number of terms.
// The header line first; LF line ends.
std::string AllanTable(const std::vector<record::ChannelSetFigures> &sets);

// One row per channel, set and frequency: the noise spectral density in
// nV/√Hz at each Welch bin above zero.
std::string DensityTable(const std::vector<record::ChannelSetFigures> &sets);

// A number with six significant digits, in C notation whatever the locale
// ("0.0666667", "1.5e-05"); empty for NaN (a scale that is not known).
std::string SixDigits(double value);

} // namespace veltar::report
