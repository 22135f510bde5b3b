#pragma once

#include "run_figures.h"

#include <string>

namespace veltar::recorder {

// The noise figures of a run as --stats prints them: one block per channel
// and configuration set, then the temperature. Numbers with "." whatever the
// locale; labels in the program's language.
std::string FiguresReport(const record::RunFigures &figures, bool thermometer);

} // namespace veltar::recorder
