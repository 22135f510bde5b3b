#pragma once

// A span of a loaded recording's rows, chosen by time: seconds on the
// recording's axis (the first session's elapsed_s) or wall-clock UTC, ends
// included.

#include "loaded_recording.h"
#include "result.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace veltar::record {

// The rows [begin, end).
struct RowSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t Size() const { return end > begin ? end - begin : 0; }
};

// One end of a span.
struct SpanBound
{
    bool utc = false; // millis is time_utc; else the axis time
    std::int64_t millis = 0;
};

// The axis times, in milliseconds, of the rows a span takes: those whose
// axisMillis lies in [fromMillis, toMillis].
struct AxisWindow
{
    std::int64_t fromMillis = std::numeric_limits<std::int64_t>::min();
    std::int64_t toMillis = std::numeric_limits<std::int64_t>::max();

    bool Holds(std::int64_t axisMillis) const
    {
        return axisMillis >= fromMillis && axisMillis <= toMillis;
    }
};

// "3600", "3600.5" (seconds, at most three decimals) or an ISO 8601 UTC time
// ("2026-12-17T09:26:53Z", "2026-12-17T09:26:53.512Z").
Result<SpanBound> ReadSpanBound(std::string_view text);

// The rows from the first at or after `from` to the last at or before `to`;
// an open end takes the recording's.
RowSpan SelectRows(const LoadedRecording &recording, const std::optional<SpanBound> &from,
    const std::optional<SpanBound> &to);

// The rows SelectRows takes with the same ends, known before the recording
// is read: the axis times always on the recording's axis, which grows with
// the rows. None when an end is a UTC time: the wall clock may step back, so
// only the whole file tells the last row at or before it.
std::optional<AxisWindow> AxisWindowOf(
    const std::optional<SpanBound> &from, const std::optional<SpanBound> &to);

} // namespace veltar::record
