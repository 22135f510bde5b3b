#pragma once

#include "cursor_rows.h"

namespace veltar {

class RowRing;

// The live window's kept rows for the cursors, on the chart's axis (the
// rows' elapsed seconds). The sets and settling rows of a span are found
// from the oldest row kept, as in a file exported from the window.
class RingCursorRows final : public CursorRows
{
public:
    explicit RingCursorRows(const RowRing &rows)
        : rows_(rows)
    { }

    std::size_t Count() const override;
    double Time(std::size_t i) const override;
    std::int64_t UtcMillis(std::size_t i) const override;
    double Value(std::size_t i, std::size_t quantity) const override;
    record::RowSpan Between(double from, double to) const override;
    record::RunFigures Figures(record::RowSpan span) const override;

private:
    const RowRing &rows_;
};

} // namespace veltar
