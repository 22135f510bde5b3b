#pragma once

#include "sweep_plan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace veltar::recorder {

// What a noise sweep was asked for, beside the recorder's own options (the
// port, the record's polarity, range, buffer and clock, the thermometer,
// --output for the table, --plot, --force, --quiet).
struct SweepOptions
{
    bool sweep = false;
    std::vector<double> rates {3.75, 7.5, 15};
    std::vector<int> gains {1, 2, 4, 8, 16, 32, 64, 128};
    SweepInput input = SweepInput::Zero;
    std::size_t samples = 256; // readings per step, settling left out
    std::optional<std::string> raw; // every row as a recording
};

} // namespace veltar::recorder
