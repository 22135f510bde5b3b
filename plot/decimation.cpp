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

} // namespace veltar::plot
