#include "decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::plot {

namespace {

// Adds one sample (or a break: NaN, or an infinity from a damaged file) to a quantity's envelope.
class EnvelopeBuilder
{
public:
    explicit EnvelopeBuilder(Envelope &envelope, int columns)
        : m_envelope(envelope)
    {
        m_envelope.columns.assign(static_cast<std::size_t>(columns) + 2, ColumnEnvelope {});
    }

    void add(int column, double elapsed, double value)
    {
        if (!std::isfinite(value)) {
            m_lineOpen = false;
            return;
        }
        ColumnEnvelope &cell = m_envelope.columns[static_cast<std::size_t>(column + 1)];
        if (!cell.used) {
            cell.used = true;
            cell.joined = m_lineOpen;
            cell.first = cell.last = cell.min = cell.max = value;
            cell.firstTime = elapsed;
        } else {
            cell.last = value;
            cell.min = std::min(cell.min, value);
            cell.max = std::max(cell.max, value);
        }
        m_lineOpen = true;
    }

    // Fits low and high to the columns inside the view.
    void finish()
    {
        auto &columns = m_envelope.columns;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 1; i + 1 < columns.size(); ++i) {
            if (columns[i].used) {
                low = std::min(low, columns[i].min);
                high = std::max(high, columns[i].max);
            }
        }
        if (low <= high) {
            m_envelope.low = low;
            m_envelope.high = high;
        }
    }

private:
    Envelope &m_envelope;
    bool m_lineOpen = false;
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
    const std::size_t firstInView = rows.lowerBound(grid.from);
    const std::size_t afterView = rows.upperBound(grid.to);
    const std::size_t begin = firstInView > 0 ? firstInView - 1 : 0;
    const std::size_t end = std::min(afterView + 1, rows.size());
    const auto addRow = [&](const record::TickRow &row) {
        const int column = grid.columnOf(row.elapsed);
        for (std::size_t q = 0; q < QuantityCount; ++q)
            builders[q].add(column, row.elapsed, LineValue(row, static_cast<Quantity>(q)));
    };
    // Each run on its own: no test of which run a row is in, row by row.
    const std::size_t split = rows.first.size();
    for (std::size_t i = begin; i < std::min(end, split); ++i)
        addRow(rows.first[i]);
    for (std::size_t i = std::max(begin, split); i < end; ++i)
        addRow(rows.second[i - split]);
    for (auto &builder : builders)
        builder.finish();
    return envelopes;
}

} // namespace veltar::plot
