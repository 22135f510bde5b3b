#pragma once

#include "cursor_pair.h"
#include "cursor_rows.h"

#include <array>
#include <cstdint>
#include <optional>

namespace veltar {

// What a cursor reads: its row's time and, for each panel, the reading
// nearest in time (a row without one takes its nearest neighbour's).
struct CursorPoint
{
    double seconds = 0; // on the chart's axis
    std::int64_t utcMillis = 0;
    std::array<std::optional<double>, CursorRows::Quantities> values;
};

// B less A, where both cursors stand.
struct CursorDeltas
{
    double seconds = 0;
    std::array<std::optional<double>, CursorRows::Quantities> values;
};

// How far from its row a cursor looks for a panel's reading.
inline constexpr std::size_t CursorReach = 4096;

std::optional<CursorPoint> PointAt(const CursorRows &rows, const std::optional<double> &seconds);
std::optional<CursorDeltas> DeltasOf(
    const std::optional<CursorPoint> &a, const std::optional<CursorPoint> &b);

} // namespace veltar
