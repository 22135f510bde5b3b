#pragma once

#include "result.h"
#include "tick_row.h"

#include <string>
#include <vector>

namespace veltar::recorder {

// Draws the chart of a run into an SVG or PNG file (by its extension), at a
// fixed size, on Qt's offscreen platform when no application runs yet. A
// one-line reason, starting with the path, when it cannot.
Result<void> WriteChart(const std::string &path, const std::vector<record::TickRow> &rows,
    const std::string &title, bool showTemperature);

} // namespace veltar::recorder
