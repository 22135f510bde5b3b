#include "decimation.h"

#include "envelope_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::plot {

Envelopes Decimate(const ChartRows &rows, const ColumnGrid &grid)
{
    Envelopes envelopes;
    std::array<EnvelopeBuilder, QuantityCount> builders = {
        EnvelopeBuilder(envelopes[0], grid.columns),
        EnvelopeBuilder(envelopes[1], grid.columns),
        EnvelopeBuilder(envelopes[2], grid.columns),
    };
    const std::size_t firstInView = rows.LowerBound(grid.from);
    const std::size_t afterView = rows.UpperBound(grid.to);
    const std::size_t begin = firstInView > 0 ? firstInView - 1 : 0;
    const std::size_t end = std::min(afterView + 1, rows.Size());
    const auto addRow = [&](const record::TickRow &row) {
        const int column = grid.ColumnOf(row.elapsed);
        for (std::size_t q = 0; q < QuantityCount; ++q)
            builders[q].Add(column, row.elapsed, LineValue(row, static_cast<Quantity>(q)));
    };
    // Each run on its own: no test of which run a row is in, row by row.
    const std::size_t split = rows.first.size();
    for (std::size_t i = begin; i < std::min(end, split); ++i)
        addRow(rows.first[i]);
    for (std::size_t i = std::max(begin, split); i < end; ++i)
        addRow(rows.second[i - split]);
    for (auto &builder : builders)
        builder.Finish(grid);
    return envelopes;
}

namespace {

// The first index in [begin, end) whose row's column is not below `column`:
// columns grow with time, and the rows are in time order.
std::size_t FirstInColumn(
    const ChartRows &rows, const ColumnGrid &grid, std::size_t begin, std::size_t end, int column)
{
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        if (grid.ColumnOf(rows[middle].elapsed) < column)
            begin = middle + 1;
        else
            end = middle;
    }
    return begin;
}

} // namespace

void DecimateColumns(
    const ChartRows &rows, const ColumnGrid &grid, int first, int last, Envelopes &envelopes)
{
    first = std::max(first, -1);
    last = std::min(last, grid.columns);
    if (first > last)
        return;
    // The rows Decimate takes: those in view and one on either side.
    const std::size_t firstInView = rows.LowerBound(grid.from);
    const std::size_t begin = firstInView > 0 ? firstInView - 1 : 0;
    const std::size_t end = std::min(rows.UpperBound(grid.to) + 1, rows.Size());
    const std::size_t from = FirstInColumn(rows, grid, begin, end, first);
    const std::size_t to = FirstInColumn(rows, grid, from, end, last + 1);
    for (std::size_t q = 0; q < QuantityCount; ++q) {
        auto &columns = envelopes[q].columns;
        std::fill(columns.begin() + (first + 1), columns.begin() + (last + 2), ColumnEnvelope {});
        // Decimate starts at `begin` with the line broken: the line is open
        // at a row when the row before it, from `begin` on, held a value.
        const auto quantity = static_cast<Quantity>(q);
        const bool open = from > begin && std::isfinite(LineValue(rows[from - 1], quantity));
        EnvelopeBuilder builder = EnvelopeBuilder::Continuing(envelopes[q], open);
        for (std::size_t i = from; i < to; ++i) {
            const record::TickRow &row = rows[i];
            builder.Add(grid.ColumnOf(row.elapsed), row.elapsed, LineValue(row, quantity));
        }
    }
}

void FitEnvelopes(const ColumnGrid &grid, Envelopes &envelopes)
{
    for (Envelope &envelope : envelopes)
        EnvelopeBuilder::Continuing(envelope, false).Finish(grid);
}

} // namespace veltar::plot
