#pragma once

// Builds one quantity's envelope column by column, from single samples or
// from blocks of a recording's summary.

#include "decimation.h"
#include "row_summary.h"

namespace veltar::plot {

class EnvelopeBuilder
{
public:
    EnvelopeBuilder(Envelope &envelope, int columns);

    // Adds one sample to a column; a value that is not finite is a break.
    void Add(int column, double elapsed, double value);
    // A break in the line (a new session).
    void Break() { lineOpen_ = false; }
    // Adds a block of rows that all fall in one column: its first and last
    // values at the times of its first and last rows with a value.
    void AddBlock(int column, const record::SummaryBlock &block, std::size_t blockRows,
        double firstTime, double lastTime);
    // Fits low and high to the columns inside the view, and to where the
    // line from a row outside crosses the view's edge, so that a view between
    // two far rows still shows the line joining them.
    void Finish(const ColumnGrid &grid);

private:
    Envelope &envelope_;
    bool lineOpen_ = false;
};

} // namespace veltar::plot
