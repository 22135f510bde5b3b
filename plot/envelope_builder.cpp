/*
 * Fills one quantity's Envelope. Add merges single samples and AddBlock merges summary blocks into
 * the entry at column + 1, so column -1, the row before the view, is entry 0. lineOpen_ is carried
 * from call to call and says whether the last input ended on a value; it sets each new cell's
 * joined flag, and any break clears it. Finish then derives low and high from the used cells in
 * view and from the points where the line crosses the view's edges.
 */
#include "envelope_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::plot {

namespace {

// The value at time t on the straight line through (t0, v0) and (t1, v1).
double At(double t, double t0, double v0, double t1, double v1)
{
    if (!(t1 > t0))
        return v1;
    const double value = v0 + (v1 - v0) * ((t - t0) / (t1 - t0));
    // A non-finite result from extreme inputs falls back to v1. Example: t = 5 between (0, 10) and
    // (10, 20) gives 10 + 10 * 0.5 = 15.
    return std::isfinite(value) ? value : v1;
}

} // namespace

EnvelopeBuilder::EnvelopeBuilder(Envelope &envelope, int columns)
    : envelope_(envelope)
{
    envelope_.columns.assign(static_cast<std::size_t>(columns) + 2, ColumnEnvelope {});
}

EnvelopeBuilder EnvelopeBuilder::Continuing(Envelope &envelope, bool lineOpen)
{
    EnvelopeBuilder builder(envelope);
    builder.lineOpen_ = lineOpen;
    return builder;
}

void EnvelopeBuilder::Add(int column, double elapsed, double value)
{
    if (!std::isfinite(value)) {
        lineOpen_ = false;
        return;
    }
    ColumnEnvelope &cell = envelope_.columns[static_cast<std::size_t>(column + 1)];
    if (!cell.used) {
        cell.used = true;
        cell.joined = lineOpen_;
        cell.first = cell.last = cell.min = cell.max = value;
        cell.firstTime = cell.lastTime = elapsed;
    } else {
        cell.last = value;
        cell.lastTime = elapsed;
        cell.min = std::min(cell.min, value);
        cell.max = std::max(cell.max, value);
    }
    lineOpen_ = true;
}

void EnvelopeBuilder::AddBlock(
    int column, const record::SummaryBlock &block, std::size_t blockRows, double firstTime)
{
    if (!block.Used()) {
        lineOpen_ = false;
        return;
    }
    ColumnEnvelope &cell = envelope_.columns[static_cast<std::size_t>(column + 1)];
    if (!cell.used) {
        cell.used = true;
        // Rows before the block's first value are breaks.
        cell.joined = lineOpen_ && block.firstOffset == 0;
        cell.first = block.first;
        cell.firstTime = firstTime;
        cell.min = block.min;
        cell.max = block.max;
    } else {
        cell.min = std::min(cell.min, block.min);
        cell.max = std::max(cell.max, block.max);
    }
    cell.last = block.last;
    // The line stays open afterwards only if the block's last value sits on its last row. With 8
    // rows, lastOffset 7 keeps it open and lastOffset 6 closes it.
    lineOpen_ = block.lastOffset + 1 == blockRows;
}

void EnvelopeBuilder::Finish(const ColumnGrid &grid)
{
    const auto &columns = envelope_.columns;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    const auto include = [&](double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    };
    const ColumnEnvelope *firstInView = nullptr;
    const ColumnEnvelope *lastInView = nullptr;
    for (std::size_t i = 1; i + 1 < columns.size(); ++i) {
        if (columns[i].used) {
            firstInView = firstInView ? firstInView : &columns[i];
            lastInView = &columns[i];
            include(columns[i].min);
            include(columns[i].max);
        }
    }
    const ColumnEnvelope &before = columns.front();
    const ColumnEnvelope &after = columns.back();
    const ColumnEnvelope *next = firstInView ? firstInView : &after;
    // Left edge: take the segment from the row before the view to the first used cell in view, or
    // to the row after the view when none is used. It counts only when that cell is joined, so a
    // break between them adds nothing.
    if (before.used && next->used && next->joined)
        include(At(grid.from, before.firstTime, before.first, next->firstTime, next->first));
    const ColumnEnvelope *previous = lastInView ? lastInView : &before;
    if (after.used && after.joined && previous->used)
        include(At(grid.to, previous->lastTime, previous->last, after.firstTime, after.first));
    // When nothing was included, low stays at +inf above high; 0 and -1 then make HasData false.
    envelope_.low = low <= high ? low : 0;
    envelope_.high = low <= high ? high : -1;
}

} // namespace veltar::plot
