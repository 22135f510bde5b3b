#include "span_figures.h"

#include <limits>

namespace veltar::record {

RunFigures SpanFigures(const LoadedRecording &recording, RowSpan span)
{
    RunFigures figures;
    for (std::size_t i = span.begin; i < span.end && i < recording.Size(); ++i)
        figures.AddPlaced(recording.Row(i), recording.Place(i));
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
