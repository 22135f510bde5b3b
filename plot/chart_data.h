#pragma once

// What a chart draws, wherever the rows are kept: the time span they cover
// and their envelopes on a grid of pixel columns.

#include "decimation.h"

#include <optional>

namespace veltar::plot {

class ChartData
{
public:
    virtual ~ChartData() = default;
    // The first and the last row's time; none without rows.
    virtual std::optional<TimeSpan> Extent() const = 0;
    virtual Envelopes Decimate(const ColumnGrid &grid) const = 0;
    // Changes whenever the rows change (rows kept live); the same number
    // means the same rows, so envelopes made from them may be kept.
    virtual long long Version() const { return 0; }
    // The rows themselves where they are kept in memory, so that only the
    // columns they changed need reducing again; none otherwise.
    virtual std::optional<ChartRows> Rows() const { return std::nullopt; }
    // Rows appended since the rows were last replaced (dropped ones
    // included); -1 when not counted. Between two versions whose difference
    // equals the difference of this count, rows were only appended at the
    // end (and the oldest perhaps dropped from the start).
    virtual long long Appended() const { return -1; }
};

// Rows kept in memory (the live window, veltar-log's chart).
class RowsChartData : public ChartData
{
public:
    explicit RowsChartData(const ChartRows &rows)
        : rows_(rows)
    { }
    std::optional<TimeSpan> Extent() const override;
    Envelopes Decimate(const ColumnGrid &grid) const override;
    std::optional<ChartRows> Rows() const override { return rows_; }

private:
    const ChartRows &rows_;
};

} // namespace veltar::plot
