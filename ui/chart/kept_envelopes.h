#pragma once

#include "chart_data.h"

namespace veltar {

// Another chart data's envelopes, kept: asked again for the same grid while
// the rows are the same (their Version), it gives the kept ones instead of
// reducing the rows again. A repaint for any other reason than new rows (a
// window uncovered, a title) then costs no decimation.
class KeptEnvelopes final : public plot::ChartData
{
public:
    explicit KeptEnvelopes(const plot::ChartData &data)
        : data_(data)
    { }

    std::optional<plot::TimeSpan> Extent() const override { return data_.Extent(); }
    plot::Envelopes Decimate(const plot::ColumnGrid &grid) const override;
    long long Version() const override { return data_.Version(); }

private:
    const plot::ChartData &data_;
    mutable bool kept_ = false;
    mutable plot::ColumnGrid grid_;
    mutable long long version_ = 0;
    mutable plot::Envelopes envelopes_;
};

} // namespace veltar
