#include "kept_envelopes.h"

#include <algorithm>

namespace veltar {

namespace {

// Moves every column left by `shift`; the columns freed on the right and
// the row before the view are left empty.
void ShiftColumns(plot::Envelopes &envelopes, int shift)
{
    for (plot::Envelope &envelope : envelopes) {
        auto &columns = envelope.columns;
        const auto count = static_cast<std::ptrdiff_t>(columns.size());
        const std::ptrdiff_t kept = std::max<std::ptrdiff_t>(0, count - 2 - shift);
        std::move(
            columns.begin() + 1 + shift, columns.begin() + 1 + shift + kept, columns.begin() + 1);
        std::fill(columns.begin() + 1 + kept, columns.end(), plot::ColumnEnvelope {});
        columns.front() = plot::ColumnEnvelope {};
    }
}

} // namespace

plot::Envelopes KeptEnvelopes::Decimate(const plot::ColumnGrid &grid) const
{
    const long long version = data_.Version();
    if (kept_ && grid == grid_ && version == version_)
        return envelopes_;
    ++generation_;
    if (!Update(grid)) {
        envelopes_ = data_.Decimate(grid);
        change_ = Change {};
    }
    Keep(grid);
    return envelopes_;
}

void KeptEnvelopes::Keep(const plot::ColumnGrid &grid) const
{
    grid_ = grid;
    version_ = data_.Version();
    appended_ = data_.Appended();
    const std::optional<plot::ChartRows> rows = data_.Rows();
    size_ = rows ? rows->Size() : 0;
    newest_ = rows && !rows->Empty() ? (*rows)[rows->Size() - 1].elapsed : 0;
    kept_ = true;
}

// Brings the kept envelopes to `grid` and the rows now by reducing only
// the columns that changed; false where that cannot be done.
bool KeptEnvelopes::Update(const plot::ColumnGrid &grid) const
{
    const std::optional<plot::ChartRows> rows = data_.Rows();
    const long long appended = data_.Appended();
    if (!kept_ || !rows || rows->Empty() || appended < 0 || appended_ < 0
        || appended - appended_ != data_.Version() - version_)
        return false;
    int shift = 0;
    if (!(grid == grid_)) {
        const bool onLattice = grid.step > 0 && grid.step == grid_.step
            && grid.columns == grid_.columns && grid.origin > grid_.origin
            && grid.origin - grid_.origin < grid.columns;
        if (!onLattice)
            return false;
        shift = static_cast<int>(grid.origin - grid_.origin);
    }
    const long long added = appended - appended_;
    const long long dropped
        = added - (static_cast<long long>(rows->Size()) - static_cast<long long>(size_));
    // The columns of the rows dropped, and of the rows appended. The last
    // row then may have sat in the last column only as the grid's end (a
    // grid's end falls in its last column): with the column before it.
    const int left = std::max(0, grid.ColumnOf((*rows)[0].elapsed));
    const int right = std::max(0, grid.ColumnOf(newest_) - 1);
    if (dropped < 0 || grid.ColumnOf(newest_) < 0 || left >= right)
        return false;
    change_ = Change {false, shift, {}};
    if (shift > 0)
        ShiftColumns(envelopes_, shift);
    // Rows dropped long before the view leave the row just before it.
    const bool leftMoved = dropped > 0 && rows->LowerBound(grid.from) < 2;
    if (shift > 0 || leftMoved)
        change_.columns.emplace_back(-1, left);
    if (shift > 0 || added > 0)
        change_.columns.emplace_back(right, grid.columns);
    for (const auto &[first, last] : change_.columns)
        plot::DecimateColumns(*rows, grid, first, last, envelopes_);
    plot::FitEnvelopes(grid, envelopes_);
    return true;
}

} // namespace veltar
