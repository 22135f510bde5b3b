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
    // Goes on adding to an envelope's columns as they are, the line open
    // (the sample before the next one added was a value) or not.
    static EnvelopeBuilder Continuing(Envelope &envelope, bool lineOpen);

    // Adds one sample to a column; a value that is not finite is a break.
    void Add(int column, double elapsed, double value);
    // A break in the line (a new session).
    void Break() { lineOpen_ = false; }
    // Whether a column holds a sample yet.
    bool Holds(int column) const { return envelope_.At(column).used; }
    // Adds a block of rows that all fall in one column, its first value at
    // `firstTime`, the time of its first row with a value (read only where
    // the column held nothing before). The column's last time is left for
    // SetLastTime: only the last block of a column needs it.
    void AddBlock(
        int column, const record::SummaryBlock &block, std::size_t blockRows, double firstTime);
    void SetLastTime(int column, double time)
    {
        envelope_.columns[static_cast<std::size_t>(column + 1)].lastTime = time;
    }
    // Fits low and high to the columns inside the view, and to where the
    // line from a row outside crosses the view's edge, so that a view between
    // two far rows still shows the line joining them.
    void Finish(const ColumnGrid &grid);

private:
    explicit EnvelopeBuilder(Envelope &envelope)
        : envelope_(envelope)
    { }

    Envelope &envelope_;
    bool lineOpen_ = false;
};

} // namespace veltar::plot
