#pragma once

#include "loaded_recording.h"
#include "row_span.h"
#include "run_figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltar {

// What a review window shows of a span of its recording: the figures of
// each set (in codes only where the scale is unknown), the temperature's,
// each channel's last set and the codes of its readings there.
struct ReviewSpanFigures
{
    record::RowSpan span;
    std::vector<record::ChannelSetFigures> sets;
    record::TemperatureFigures temperature;
    std::array<record::NoiseFigures, 2> lastSets;
    // The signed codes of each channel's last set in the span, newest last
    // (at most the newest MostHistogramCodes of them); empty without a set.
    std::array<std::vector<std::int32_t>, 2> codes;
};

// Histograms show at most this many codes: the newest of the set.
inline constexpr std::size_t MostHistogramCodes = 1 << 21;

// Works them out: for a long span, seconds of work, safe on any thread
// while the recording stays unchanged.
ReviewSpanFigures ComputeReviewSpanFigures(
    const record::LoadedRecording &recording, record::RowSpan span);

} // namespace veltar
