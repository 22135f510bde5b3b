#pragma once

#include <optional>

namespace veltar {

// The stretch of time a chart following the newest rows shows, placed so
// that from one row to the next the picture moves by whole pixel columns or
// not at all, and a chart kept on screen moves the columns it has instead of
// reducing and painting them all again.
struct FollowedStretch
{
    double from = 0;
    double to = 0;
    // Seconds a column when from and to are whole multiples of it; 0: not.
    double columnSeconds = 0;
};

// For rows from `oldest` to `newest` on `columns` pixel columns, following
// `span` seconds (0 or less: everything):
// - a span the rows fill: the span ending at the first column boundary at or
//   after the newest row (column boundaries at whole multiples of span /
//   columns), so the newest row lies in the last column;
// - everything, or a span longer than the rows so far (a young history,
//   which fills the width): from and to on whole multiples of a coarse step,
//   about a 64th of the rows' time, so the columns stay the same until the
//   newest row passes the next step (or the oldest the previous one) and new
//   rows fill columns on the right;
// none where the rows span no time.
std::optional<FollowedStretch> WholeColumnStretch(
    double oldest, double newest, double span, int columns);

} // namespace veltar
