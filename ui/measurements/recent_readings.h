#pragma once

#include "noise_figures.h"
#include "run_figures.h"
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
// histograms: per channel the newest in-range readings under the channel's
// current configuration, and the newest temperatures. A reading under
// another configuration (gain, range, polarity) starts the channel's set
// anew. At most MaxSamples readings are kept per set, whatever N is shown.
class RecentReadings
{
public:
    static constexpr std::size_t MaxSamples = 1024;
    static constexpr std::size_t DefaultSamples = 256;

    // Takes a row's accepted readings. True when a channel's set was started
    // anew because the configuration it was read under changed.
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
    record::TemperatureFigures Temperature() const;

private:
    struct ChannelSet
    {
        std::optional<record::ChannelSetKey> key;
        std::deque<record::NoiseSample> samples;
        std::deque<bool> fullScale; // per accepted reading: at full scale
    };
    bool AddChannel(ChannelSet &set, const record::TickRow &row, int channel);

    std::array<ChannelSet, 2> channels_;
    std::deque<long double> temperatures_;
    std::size_t samples_ = DefaultSamples;
};

} // namespace veltar
