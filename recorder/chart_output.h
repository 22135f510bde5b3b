#pragma once

#include "tick_row.h"

#include <string>
#include <vector>

namespace veltar::recorder {

// Draws the chart of a run into an SVG or PNG file (by its extension), at a
// fixed size. Starts Qt's GUI layer on its offscreen platform for the fonts
// when no application runs yet. False with a one-line reason in `error`.
bool WriteChart(const std::string &path, const std::vector<record::TickRow> &rows,
    const std::string &title, bool showTemperature, std::string &error);

} // namespace veltar::recorder
