/*
 * Answers the cursors from the live RowRing through its Runs() view, read afresh at each call, so
 * indices mean the rows kept now; times are the rows' elapsed seconds.
 */
#include "ring_cursor_rows.h"

#include "decimation.h"
#include "row_ring.h"
#include "settling_rule.h"

#include <algorithm>
#include <chrono>

namespace veltar {

std::size_t RingCursorRows::Count() const
{
    return rows_.Size();
}

double RingCursorRows::Time(std::size_t i) const
{
    return rows_.Runs()[i].elapsed;
}

std::int64_t RingCursorRows::UtcMillis(std::size_t i) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        rows_.Runs()[i].time.time_since_epoch())
        .count();
}

double RingCursorRows::Value(std::size_t i, std::size_t quantity) const
{
    return plot::LineValue(rows_.Runs()[i], static_cast<plot::Quantity>(quantity));
}

record::RowSpan RingCursorRows::Between(double from, double to) const
{
    const plot::ChartRows rows = rows_.Runs();
    record::RowSpan span {rows.LowerBound(from), rows.UpperBound(to)};
    // When `to` lies before `from`, UpperBound can fall below LowerBound; raising the end makes
    // the span empty rather than reversed.
    span.end = std::max(span.end, span.begin);
    return span;
}

record::RunFigures RingCursorRows::Figures(record::RowSpan span) const
{
    const plot::ChartRows rows = rows_.Runs();
    const std::size_t end = std::min(span.end, rows.Size());
    record::SettlingRule rule;
    record::RunFigures figures;
    // Every row from the oldest kept goes through the settling rule, so places match a full
    // replay; only rows from span.begin on are added, and the end is clipped to the rows kept.
    for (std::size_t i = 0; i < end; ++i) {
        const record::TickRow &row = rows[i];
        const record::RowPlace place
            = rule.Place(row.config, row.elapsed, row.status == record::RowStatus::NoLink);
        if (i >= span.begin)
            figures.Add(row, place);
    }
    return figures;
}

} // namespace veltar
