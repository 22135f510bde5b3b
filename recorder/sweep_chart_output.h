#pragma once

#include "sweep_table.h"

#include <string>
#include <vector>

namespace veltar::recorder {

// Draws a sweep's table into an SVG or PNG file (by its extension): the RMS
// noise in µV against the gain on logarithmic axes, one line per output
// rate and channel. Starts Qt's GUI layer on its offscreen platform when no
// application runs yet. False with a one-line reason in `error`.
bool WriteSweepChart(
    const std::string &path, const std::vector<SweepResult> &results, std::string &error);

} // namespace veltar::recorder
