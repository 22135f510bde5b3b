/*
 * Reads a cursor's row and, for each quantity, the nearest non-NaN value within CursorReach rows;
 * DeltasOf subtracts A's readings from B's wherever both have a value.
 */
#include "cursor_readings.h"

namespace veltar {

std::optional<CursorPoint> PointAt(const CursorRows &rows, const std::optional<double> &seconds)
{
    if (!seconds)
        return std::nullopt;
    const std::optional<std::size_t> row = rows.Nearest(*seconds);
    if (!row)
        return std::nullopt;
    CursorPoint point;
    point.seconds = rows.Time(*row);
    point.utcMillis = rows.UtcMillis(*row);
    for (std::size_t q = 0; q < CursorRows::Quantities; ++q) {
        // A quantity with no value within reach stays empty, and so does its delta.
        if (const auto with = rows.NearestWithValue(*row, q, CursorReach))
            point.values[q] = rows.Value(*with, q);
    }
    return point;
}

std::optional<CursorDeltas> DeltasOf(
    const std::optional<CursorPoint> &a, const std::optional<CursorPoint> &b)
{
    if (!a || !b)
        return std::nullopt;
    CursorDeltas deltas;
    // Δt keeps its sign: B earlier than A gives a negative value.
    deltas.seconds = b->seconds - a->seconds;
    for (std::size_t q = 0; q < CursorRows::Quantities; ++q) {
        if (a->values[q] && b->values[q])
            deltas.values[q] = *b->values[q] - *a->values[q];
    }
    return deltas;
}

} // namespace veltar
