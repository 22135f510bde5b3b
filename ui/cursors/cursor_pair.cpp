/*
 * Keeps two cursor times and which of them is active. Click, Set and Move store only times read
 * from CursorRows, so the cursors they place sit exactly on row times.
 */
#include "cursor_pair.h"

#include <algorithm>

namespace veltar {

namespace {

std::optional<double> OnRow(const CursorRows &rows, double seconds)
{
    const std::optional<std::size_t> row = rows.Nearest(seconds);
    // Without rows, the caller leaves the cursors unchanged.
    if (!row)
        return std::nullopt;
    return rows.Time(*row);
}

} // namespace

std::optional<std::pair<double, double>> CursorPair::Span() const
{
    if (!Complete())
        return std::nullopt;
    return std::pair {std::min(*a_, *b_), std::max(*a_, *b_)};
}

void CursorPair::Click(const CursorRows &rows, double seconds)
{
    const std::optional<double> at = OnRow(rows, seconds);
    if (!at)
        return;
    // With A alone, the click places B; with none or both placed, it starts over at A and drops B.
    if (a_ && !b_) {
        b_ = at;
        active_ = Which::B;
        return;
    }
    a_ = at;
    b_.reset();
    active_ = Which::A;
}

void CursorPair::Set(const CursorRows &rows, double from, double to)
{
    const std::optional<double> a = OnRow(rows, from);
    const std::optional<double> b = OnRow(rows, to);
    // A drag over empty rows changes nothing.
    if (!a || !b)
        return;
    a_ = a;
    b_ = b;
    active_ = Which::B;
}

void CursorPair::Clear()
{
    a_.reset();
    b_.reset();
    active_ = Which::A;
}

bool CursorPair::Move(const CursorRows &rows, int steps)
{
    std::optional<double> &cursor = active_ == Which::A ? a_ : b_;
    if (!cursor || rows.Count() == 0)
        return false;
    std::size_t row = *rows.Nearest(*cursor);
    // Rows of one time are one place: a step leaves all of them.
    while (steps > 0 && row + 1 < rows.Count() && rows.Time(row + 1) == *cursor)
        ++row;
    // Example: rows at 1, 2, 2 and 3 s with the cursor at 2 s. Nearest gives row 1, and a forward
    // step first skips to row 2, so +1 lands on 3 s and −1 on 1 s; the target is clamped to the
    // first and last rows.
    const long long last = static_cast<long long>(rows.Count()) - 1;
    const long long target = std::clamp(static_cast<long long>(row) + steps, 0LL, last);
    const double moved = rows.Time(static_cast<std::size_t>(target));
    // At either end nothing moves, and Move reports false.
    if (moved == *cursor)
        return false;
    cursor = moved;
    return true;
}

bool CursorPair::Swap()
{
    if (!Complete())
        return false;
    active_ = active_ == Which::A ? Which::B : Which::A;
    return true;
}

} // namespace veltar
