/*
 * Answers a chart from rows held in memory: their time span, and their envelopes through
 * plot::Decimate.
 */
#include "chart_data.h"

namespace veltar::plot {

std::optional<TimeSpan> RowsChartData::Extent() const
{
    if (rows_.Empty())
        return std::nullopt;
    return TimeSpan {rows_[0].elapsed, rows_[rows_.Size() - 1].elapsed};
}

Envelopes RowsChartData::Decimate(const ColumnGrid &grid) const
{
    return plot::Decimate(rows_, grid);
}

} // namespace veltar::plot
