#pragma once

// Min/max decimation: the rows shown reduced to one envelope per pixel column
// for each quantity, with the breaks the line must show.

#include "chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace veltar::plot {

enum class Quantity { Channel1, Channel2, Temperature };
inline constexpr std::size_t QuantityCount = 3;

// The value a row gives a quantity's line, or NaN for a break: a row that is
// not ok, or an absent reading (not read, rejected, full scale).
inline double LineValue(const record::TickRow &row, Quantity quantity)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (row.status != record::RowStatus::Ok)
        return none;
    const auto volts = [](const record::ChannelValue &channel) {
        return channel.present && !channel.fullScale ? channel.volts : none;
    };
    switch (quantity) {
    case Quantity::Channel1:
        return volts(row.channel1);
    case Quantity::Channel2:
        return volts(row.channel2);
    case Quantity::Temperature:
        return row.hasTemperature ? static_cast<double>(row.temperature) : none;
    }
    return none;
}

// The samples of one quantity in one column.
struct ColumnEnvelope
{
    bool used = false; // holds at least one sample
    // Its first sample continues the line from the last sample before it (no
    // break between them), so the line joins it to the previous used column.
    bool joined = false;
    double first = 0;
    double last = 0;
    double min = 0;
    double max = 0;
    double firstTime = 0; // elapsed seconds of the first sample
    double lastTime = 0; // and of the last

    bool operator==(const ColumnEnvelope &) const = default;
};

// Where a time falls: column floor((t - from) / secondsPerColumn) for t in
// [from, to] (t == to goes to the last column), -1 before from, `columns`
// after to. A grid on a lattice (step > 0: from = origin * step, to = (origin
// + columns) * step) places a time by floor(t / step) - origin instead, so a
// row falls in the same lattice column in every grid of the lattice, however
// far the grid has moved: columns kept from one such grid to the next hold
// exactly the rows they would hold if reduced again.
struct ColumnGrid
{
    double from = 0;
    double to = 1;
    int columns = 1;
    double step = 0; // seconds a column on a lattice; 0: no lattice
    long long origin = 0; // the lattice column of column 0

    int ColumnOf(double elapsed) const
    {
        if (!(elapsed >= from)) // NaN too
            return -1;
        if (elapsed > to)
            return columns;
        if (step > 0) {
            const double column = std::floor(elapsed / step) - static_cast<double>(origin);
            return static_cast<int>(std::clamp(column, 0.0, columns - 1.0));
        }
        const double position = (elapsed - from) / (to - from) * columns;
        return position < columns ? static_cast<int>(position) : columns - 1;
    }

    bool operator==(const ColumnGrid &) const = default;
};

// One quantity's envelopes: columns + 2 entries, the first for the one row
// just before the view (column -1), the last for the one row just after it,
// so the line runs on to the edges.
struct Envelope
{
    std::vector<ColumnEnvelope> columns;
    // Over the columns inside the view and where the line crosses the view's
    // edges; low > high when no line is visible.
    double low = 0;
    double high = -1;

    bool HasData() const { return low <= high; }
    const ColumnEnvelope &At(int column) const
    {
        return columns[static_cast<std::size_t>(column + 1)];
    }

    bool operator==(const Envelope &) const = default;
};

using Envelopes = std::array<Envelope, QuantityCount>;

// Reduces the rows in view (and one on either side) in a single pass.
Envelopes Decimate(const ChartRows &rows, const ColumnGrid &grid);

// Reduces again only columns `first` to `last` (-1 and `columns` are the
// rows just outside the view) of envelopes whose other columns already hold
// what Decimate gives for these rows and this grid; low and high are left for
// FitEnvelopes. The same columns as Decimate's, at the cost of their rows.
void DecimateColumns(
    const ChartRows &rows, const ColumnGrid &grid, int first, int last, Envelopes &envelopes);

// Fits each envelope's low and high to its columns, as Decimate does.
void FitEnvelopes(const ColumnGrid &grid, Envelopes &envelopes);

} // namespace veltar::plot
