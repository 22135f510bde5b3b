#include "decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::plot {

namespace {

// Adds one sample (or a break: NaN, or an infinity from a damaged file) to a quantity's envelope.
// The value at time t on the straight line through (t0, v0) and (t1, v1).
double At(double t, double t0, double v0, double t1, double v1)
{
    if (!(t1 > t0))
        return v1;
    const double value = v0 + (v1 - v0) * ((t - t0) / (t1 - t0));
    return std::isfinite(value) ? value : v1;
}

class EnvelopeBuilder
{
public:
    explicit EnvelopeBuilder(Envelope &envelope, int columns)
        : envelope_(envelope)
    {
        envelope_.columns.assign(static_cast<std::size_t>(columns) + 2, ColumnEnvelope {});
    }

    void Add(int column, double elapsed, double value)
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

    // Fits low and high to the columns inside the view, and to where the
    // line from a row outside crosses the view's edge, so that a view between
    // two far rows still shows the line joining them.
    void Finish(const ColumnGrid &grid)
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
        if (before.used && next->used && next->joined)
            include(At(grid.from, before.firstTime, before.first, next->firstTime, next->first));
        const ColumnEnvelope *previous = lastInView ? lastInView : &before;
        if (after.used && after.joined && previous->used)
            include(At(grid.to, previous->lastTime, previous->last, after.firstTime, after.first));
        if (low <= high) {
            envelope_.low = low;
            envelope_.high = high;
        }
    }

private:
    Envelope &envelope_;
    bool lineOpen_ = false;
};

} // namespace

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
