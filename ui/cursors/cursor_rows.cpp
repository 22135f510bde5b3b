/*
 * Searches CursorRows, whose times must ascend by row for the binary search to hold, for the row
 * nearest a time and, per quantity, for the nearest row with a non-NaN value.
 */
#include "cursor_rows.h"

#include <cmath>

namespace veltar {

std::optional<std::size_t> CursorRows::Nearest(double seconds) const
{
    const std::size_t count = Count();
    if (count == 0)
        return std::nullopt;
    // The first row at or after the time.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (Time(middle) < seconds)
            low = middle + 1;
        else
            high = middle;
    }
    // A time past the last row takes the last row.
    if (low == count)
        return count - 1;
    // A tie goes to the earlier row: with rows at 1 and 3 s, a time of 2 s picks the row at 1 s.
    if (low > 0 && seconds - Time(low - 1) <= Time(low) - seconds)
        return low - 1;
    return low;
}

std::optional<std::size_t> CursorRows::NearestWithValue(
    std::size_t row, std::size_t quantity, std::size_t reach) const
{
    const std::size_t count = Count();
    if (row >= count)
        return std::nullopt;
    // The nearest on each side by rows is the nearest on that side in time.
    std::optional<std::size_t> before;
    // Searches back from the row itself, at most reach rows away; i runs one above the index so
    // that the unsigned loop stops after row 0.
    for (std::size_t i = row + 1; i > 0 && row - (i - 1) <= reach; --i) {
        if (!std::isnan(Value(i - 1, quantity))) {
            before = i - 1;
            break;
        }
    }
    if (before == row)
        return before;
    std::optional<std::size_t> after;
    for (std::size_t i = row + 1; i < count && i - row <= reach; ++i) {
        if (!std::isnan(Value(i, quantity))) {
            after = i;
            break;
        }
    }
    // Between a value before and one after, the nearer in time wins, and the earlier one on a tie.
    if (before && after)
        return Time(row) - Time(*before) <= Time(*after) - Time(row) ? before : after;
    return before ? before : after;
}

} // namespace veltar
