#pragma once

#include "chart.h"
#include "tick_row.h"

#include <cstddef>
#include <vector>

namespace veltar {

// The rows kept in memory for the history window: the newest `Capacity()`
// rows, oldest first. Its storage is reserved once and never grows past the
// capacity; when full, each new row replaces the oldest.
class RowRing
{
public:
    // 24 hours of poll ticks at two per second.
    static constexpr std::size_t DefaultCapacity = 172'800;

    explicit RowRing(std::size_t capacity = DefaultCapacity);

    void Append(record::TickRow row);
    void Clear();

    std::size_t Size() const { return rows_.size(); }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return rows_.empty(); }
    // Rows appended since construction or the last Clear, dropped ones included.
    long long Appended() const { return appended_; }
    // Counts every change (an appended row, a Clear): the same count, the
    // same rows.
    long long Changes() const { return changes_; }
    // The newest row; the ring must not be empty.
    const record::TickRow &Newest() const;
    const record::TickRow &Oldest() const;

    // The rows oldest first, as the ring's two contiguous runs.
    plot::ChartRows Runs() const;

private:
    std::size_t capacity_;
    std::vector<record::TickRow> rows_;
    std::size_t oldest_ = 0; // index of the oldest row once the ring is full
    long long appended_ = 0;
    long long changes_ = 0;
};

} // namespace veltar
