#pragma once

#include "result.h"
#include "sweep_table.h"

#include <string>
#include <vector>

namespace veltar::recorder {

// Draws a sweep's table into an SVG or PNG file (by its extension): the RMS
// noise in µV against the gain on logarithmic axes, one line per output
// rate and channel, on Qt's offscreen platform when no application runs
// yet. A one-line reason, starting with the path, when it cannot.
Result<void> WriteSweepChart(const std::string &path, const std::vector<SweepResult> &results);

} // namespace veltar::recorder
