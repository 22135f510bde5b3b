#pragma once

#include "chart_data.h"

#include <utility>
#include <vector>

namespace veltar {

// Another chart data's envelopes, kept: asked again for the same grid while
// the rows are the same (their Version), it gives the kept ones instead of
// reducing the rows again. Where the data lends its rows and they were only
// appended to (the oldest perhaps dropped), a grid that is the same or the
// kept one moved on by whole columns of its lattice costs only the columns
// those rows changed: the kept columns move with the grid, and the columns at
// either end are reduced again, the same envelopes as reducing all of them.
class KeptEnvelopes final : public plot::ChartData
{
public:
    // What the last Decimate changed from the envelopes it gave before.
    struct Change
    {
        bool whole = true; // every column new
        int shift = 0; // the columns kept moved left by this many
        std::vector<std::pair<int, int>>
            columns; // first and last column of each range reduced again
    };

    explicit KeptEnvelopes(const plot::ChartData &data)
        : data_(data)
    { }

    std::optional<plot::TimeSpan> Extent() const override { return data_.Extent(); }
    plot::Envelopes Decimate(const plot::ColumnGrid &grid) const override;
    long long Version() const override { return data_.Version(); }

    // Counts the envelopes given that differ from the ones before them.
    long long Generation() const { return generation_; }
    const Change &LastChange() const { return change_; }

private:
    bool Update(const plot::ColumnGrid &grid) const;
    void Keep(const plot::ColumnGrid &grid) const;

    const plot::ChartData &data_;
    mutable bool kept_ = false;
    mutable plot::ColumnGrid grid_;
    mutable long long version_ = 0;
    mutable long long appended_ = -1;
    mutable std::size_t size_ = 0; // the rows then: how many, the last one's time
    mutable double newest_ = 0;
    mutable plot::Envelopes envelopes_;
    mutable long long generation_ = 0;
    mutable Change change_;
};

} // namespace veltar
