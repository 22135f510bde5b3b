#include "span_figures.h"

#include <algorithm>
#include <limits>

namespace veltar::record {

RunFigures SpanFigures(const LoadedRecording &recording, RowSpan span)
{
    // Each row's place was found when the file was read, over the whole
    // file: a span that begins in the middle of a settled set keeps its
    // first readings.
    const std::size_t end = std::min(span.end, recording.Size());
    RunFigures figures;
    for (std::size_t i = span.begin; i < end; ++i)
        figures.AddPlaced(recording.Figures(i), recording.Place(i));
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
