#include "span_figures.h"

#include <algorithm>
#include <limits>

namespace veltar::record {

RunFigures SpanFigures(const LoadedRecording &recording, RowSpan span)
{
    const std::size_t end = std::min(span.end, recording.Size());
    // The rows before the span only set the rule's state: the sets and the
    // settling rows are those of the whole file, so a span that begins in
    // the middle of a settled set keeps its first readings.
    SettlingRule rule;
    for (std::size_t i = 0; i < span.begin && i < end; ++i) {
        rule.Place(recording.Config(i), static_cast<double>(recording.ElapsedMillis(i)) / 1000.0,
            recording.Status(i) == RowStatus::NoLink);
    }
    RunFigures figures;
    for (std::size_t i = span.begin; i < end; ++i) {
        const TickRow row = recording.Row(i);
        figures.Add(row, rule.Place(row.config, row.elapsed, row.status == RowStatus::NoLink));
    }
    return figures;
}

void KeepCodesOnly(std::vector<ChannelSetFigures> &sets)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    for (ChannelSetFigures &set : sets) {
        NoiseFigures &f = set.figures;
        f.lsbVolts = f.meanVolts = f.minVolts = f.maxVolts = none;
        f.sigmaMicrovolts = f.peakToPeakMicrovolts = none;
        f.driftMicrovoltsPerMinute = f.sigmaDetrendedMicrovolts = none;
    }
}

} // namespace veltar::record
