#pragma once

#include "loaded_recording.h"
#include "row_span.h"
#include "run_figures.h"

#include <string>
#include <vector>

namespace veltar::report {

// What --json prints about a span of a recording.
struct ReportSummary
{
    std::string file; // as named on the command line
    const record::LoadedRecording *recording = nullptr;
    record::RowSpan span;
    std::vector<record::ChannelSetFigures> channels;
    record::TemperatureFigures temperature;
    bool thermometer = true; // the temperature figures are given
};

// One JSON object: file, rows (of the span), sessions (that the span
// touches), notes (of the reading), and noise as the sidecar writes it.
std::string ReportJson(const ReportSummary &summary);

} // namespace veltar::report
