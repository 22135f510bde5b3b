#pragma once

#include "row_span.h"
#include "run_figures.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace veltar {

// What the chart cursors need of the rows under a chart, whatever keeps them
// (the live window's ring, a recording read back): their times on the
// chart's axis, the values its panels draw, and the figures of a span.
class CursorRows
{
public:
    // The chart's panels: channel 1 and 2 in volts, the temperature in °C.
    static constexpr std::size_t Quantities = 3;

    virtual ~CursorRows() = default;

    virtual std::size_t Count() const = 0;
    // Row i's time on the chart's axis in seconds, non-decreasing with i.
    virtual double Time(std::size_t i) const = 0;
    // Row i's wall-clock time in milliseconds since 1970 (UTC).
    virtual std::int64_t UtcMillis(std::size_t i) const = 0;
    // What row i gives a panel (as the chart draws it); NaN: nothing.
    virtual double Value(std::size_t i, std::size_t quantity) const = 0;
    // The rows whose time lies in [from, to], ends included.
    virtual record::RowSpan Between(double from, double to) const = 0;
    // The figures of a span's rows, its sets and settling rows found over
    // all the rows.
    virtual record::RunFigures Figures(record::RowSpan span) const = 0;

    // The row nearest in time to `seconds` (the earlier of two as near);
    // none without rows.
    std::optional<std::size_t> Nearest(double seconds) const;
    // The row nearest in time to row `row` (itself included) with a value of
    // the quantity, looking at most `reach` rows either way.
    std::optional<std::size_t> NearestWithValue(
        std::size_t row, std::size_t quantity, std::size_t reach) const;
};

} // namespace veltar
