#pragma once

// Min/max decimation: the rows shown reduced to one envelope per pixel column
// for each quantity, with the breaks the line must show.

#include "chart.h"

#include <array>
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
// after to.
struct ColumnGrid
{
    double from = 0;
    double to = 1;
    int columns = 1;

    int ColumnOf(double elapsed) const
    {
        if (!(elapsed >= from)) // NaN too
            return -1;
        if (elapsed > to)
            return columns;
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

} // namespace veltar::plot
