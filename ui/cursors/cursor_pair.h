#pragma once

#include "cursor_rows.h"

#include <optional>
#include <utility>

namespace veltar {

// Two cursors on a chart's time axis, A and B, each on a row (kept as that
// row's time, so it stays put while rows are added or the oldest dropped),
// and which of them the keyboard moves. A first click places A, the next B,
// a third starts a new pair at A; a drag places both.
class CursorPair
{
public:
    enum class Which { A, B };

    const std::optional<double> &A() const { return a_; }
    const std::optional<double> &B() const { return b_; }
    Which Active() const { return active_; }
    bool Empty() const { return !a_ && !b_; }
    bool Complete() const { return a_ && b_; }
    // The earlier and the later cursor's time, when both stand.
    std::optional<std::pair<double, double>> Span() const;

    // The next click at a time, placed on the nearest row.
    void Click(const CursorRows &rows, double seconds);
    // Both at once (a drag from `from` to `to`); B, where the drag ended, active.
    void Set(const CursorRows &rows, double from, double to);
    void Clear();
    // Moves the active cursor by `steps` rows (negative: earlier), stopping at
    // the first and the last row. False when nothing moved.
    bool Move(const CursorRows &rows, int steps);
    // The other cursor becomes the active one; false unless both stand.
    bool Swap();

    friend bool operator==(const CursorPair &, const CursorPair &) = default;

private:
    std::optional<double> a_;
    std::optional<double> b_;
    Which active_ = Which::A;
};

} // namespace veltar
