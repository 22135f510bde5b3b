#pragma once

// The figures of a span of a loaded recording, by the same code as a live
// recording's.

#include "loaded_recording.h"
#include "row_span.h"
#include "run_figures.h"

namespace veltar::record {

// The figures of the rows in `span`, their sets and settling rows found over
// the whole recording (a span may begin after a set's settling rows).
RunFigures SpanFigures(const LoadedRecording &recording, RowSpan span);

// The channel figures of a recording whose scale is unknown (no config
// column, no sidecar): the figures in volts are dropped (NaN), those in codes kept.
void KeepCodesOnly(std::vector<ChannelSetFigures> &sets);

} // namespace veltar::record
