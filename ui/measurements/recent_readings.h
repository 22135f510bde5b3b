#pragma once

#include "noise_figures.h"
#include "noise_run.h"
#include "noise_spectra.h"
#include "run_figures.h"
#include "settling_rule.h"
#include "temperature_figures.h"
#include "tick_row.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace veltar {

// The last readings behind the history window's noise figures and
// histograms: per channel the newest in-range readings of the current set,
// and the newest temperatures. Sets and settling follow record's
// SettlingRule, as in a recording: a change of the configuration record
// starts both channels' sets anew, and the readings of settling rows are
// only counted. At most MaxSamples readings are kept per set, whatever N is
// shown; the set's longest run is kept whole for its Allan deviation and
// spectrum.
class RecentReadings
{
public:
    static constexpr std::size_t MaxSamples = 1024;
    static constexpr std::size_t DefaultSamples = 256;

    // Takes a row's accepted readings. True when the sets were started anew
    // because the configuration changed after a set had readings.
    bool Add(const record::TickRow &row);
    // Starts every set anew.
    void Reset();

    // N: how many of the newest readings the figures cover (1 to MaxSamples).
    void SetSamples(std::size_t samples);
    std::size_t Samples() const { return samples_; }

    // Channel 1 or 2: the figures of its newest N in-range readings (count
    // below N while fewer have arrived), and their codes oldest first.
    record::NoiseFigures Figures(int channel) const;
    std::vector<std::int32_t> Codes(int channel) const;
    // The configuration of the channel's current set; none before a reading.
    std::optional<record::ChannelSetKey> Key(int channel) const;
    // The Allan deviation and noise density over the current set's longest run.
    record::NoiseSpectra Spectra(int channel) const;
    // That run itself, and a number that changes whenever the sets start
    // anew (a configuration change, Reset), so that a reader can tell
    // whether figures it computed before still belong to the current sets.
    const record::NoiseRun &SpectraRun(int channel) const;
    std::uint64_t Generation() const { return generation_; }
    record::TemperatureFigures Temperature() const;

private:
    struct ChannelSet
    {
        std::optional<record::ChannelSetKey> key;
        std::deque<record::NoiseSample> samples;
        std::deque<bool> fullScale; // per accepted reading: at full scale
        std::size_t settling = 0; // readings left out as settling
        record::LongestRun runs;
    };
    void AddChannel(ChannelSet &set, const record::TickRow &row, int channel, bool settling);

    std::array<ChannelSet, 2> channels_;
    record::SettlingRule settlingRule_;
    std::deque<long double> temperatures_;
    std::size_t samples_ = DefaultSamples;
    std::uint64_t generation_ = 0;
};

} // namespace veltar
