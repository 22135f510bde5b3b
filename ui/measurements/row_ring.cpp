/*
 * Holds tick rows in a fixed-capacity ring. Rows are appended until the ring is full; after that
 * each row overwrites the slot at oldest_ and advances it, so oldest_ stays 0 until the first
 * wrap.
 */
#include "row_ring.h"

#include <algorithm>
#include <utility>

namespace veltar {

RowRing::RowRing(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1))
{
    // Reserved, not filled: memory is touched only as rows arrive.
    rows_.reserve(capacity_);
}

void RowRing::Append(record::TickRow row)
{
    ++appended_;
    ++changes_;
    if (rows_.size() < capacity_) {
        rows_.push_back(std::move(row));
        return;
    }
    rows_[oldest_] = std::move(row);
    // For example, with capacity 3 and rows a, b, c, d, the storage holds d, b, c and oldest_ is
    // 1.
    oldest_ = (oldest_ + 1) % capacity_;
}

void RowRing::Clear()
{
    rows_.clear();
    oldest_ = 0;
    appended_ = 0;
    ++changes_;
}

const record::TickRow &RowRing::Newest() const
{
    // The newest row sits just before oldest_, wrapping around; before the first wrap this is the
    // last row pushed.
    return rows_[(oldest_ + rows_.size() - 1) % rows_.size()];
}

const record::TickRow &RowRing::Oldest() const
{
    return rows_[oldest_];
}

plot::ChartRows RowRing::Runs() const
{
    const std::span<const record::TickRow> all(rows_);
    // Before the first wrap oldest_ is 0, so the second run is empty.
    return {all.subspan(oldest_), all.first(oldest_)};
}

} // namespace veltar
