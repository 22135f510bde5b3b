#pragma once

#include "run_figures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltar {

class RecentReadings;

// The Allan deviation and noise density of the history window's current
// sets, each over its set's longest run, kept between ticks and computed
// again only when that run has changed enough: once it has grown by a 64th
// since the last time, and by at least MinimumGrowth readings. Both figures
// cost about M log M for a run of M readings, so the work per tick stays a
// small constant over a run of days, and the plots (repainted after each
// computation) lag the run by under 2 %, or by a few readings (2 s at the
// default interval) while it is young.
class LiveSpectra
{
public:
    static constexpr std::size_t MinimumGrowth = 4;

    // Computes what is due; true when a channel's figures changed (the
    // plots should be shown again).
    bool Update(const RecentReadings &readings);
    // Each channel's current set with its spectra and code step (the other
    // figures left empty), channel 1 first; a channel before its first
    // reading has none.
    std::vector<record::ChannelSetFigures> Sets() const;

private:
    struct Channel
    {
        std::optional<record::ChannelSetFigures> set;
        std::uint64_t generation = 0;
        double firstElapsed = 0; // of the run computed
        std::size_t length = 0;
    };
    static bool Due(const Channel &channel, std::uint64_t generation, const record::NoiseRun &run);

    std::array<Channel, 2> channels_;
};

} // namespace veltar
