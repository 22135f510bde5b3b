#pragma once

#include "run_figures.h"
#include "settling_rule.h"
#include "sweep_table.h"
#include "tick_row.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace veltar::recorder {

// The rows of one attempt at one sweep step, from its first row on: the
// figures of both channels under the settling rule, the temperature of the
// step (its first reading), and the time of its first row that is not
// settling. Counts the rows that are `ok` and not settling: the step is
// done when they reach N.
class SweepStepFigures
{
public:
    explicit SweepStepFigures(const SweepStep &step, SweepInput input);

    void Add(const record::TickRow &row);
    std::size_t Counted() const { return counted_; }
    // Rows taken so far, settling ones included.
    std::size_t Rows() const { return rows_; }

    // Channel 1 and 2 of the step.
    std::vector<SweepResult> Results() const;

private:
    SweepStep step_;
    SweepInput input_;
    record::RunFigures figures_;
    record::SettlingRule settling_;
    std::optional<long double> temperature_;
    std::optional<std::chrono::system_clock::time_point> firstKept_;
    std::size_t counted_ = 0;
    std::size_t rows_ = 0;
};

} // namespace veltar::recorder
