#pragma once

// The figures of a span of a loaded recording, by the same code as a live
// recording's.

#include "loaded_recording.h"
#include "row_span.h"
#include "run_figures.h"

namespace veltar::record {

// The figures of the rows in `span`. The sets and the settling rows are
// those found over the whole file: a span that starts inside a set does not
// make its first rows settle again.
RunFigures SpanFigures(const LoadedRecording &recording, RowSpan span);

// The channel figures of a recording whose scale is unknown (no config
// column, no sidecar): the figures in volts are dropped (NaN), those in codes kept.
void KeepCodesOnly(std::vector<ChannelSetFigures> &sets);

} // namespace veltar::record
