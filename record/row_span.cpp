/*
 * Reads the text of a span's ends into SpanBounds and maps them onto row indices of a loaded
 * recording. Ends given as axis time go through the recording's LowerBound and UpperBound in
 * seconds. UTC ends are found by a linear scan, because the wall-clock column is not assumed to be
 * ordered. AxisWindowOf turns axis-time ends into millisecond limits before any rows are read.
 */
#include "row_span.h"

#include "row_fields.h"

#include <string>
#include <utility>

namespace veltar::record {

namespace {

std::size_t FirstAtOrAfter(const LoadedRecording &recording, const SpanBound &bound)
{
    if (!bound.utc)
        return recording.LowerBound(static_cast<double>(bound.millis) / 1000.0);
    // The first row in file order whose UTC reaches the bound. With none, the result is Size(),
    // which gives an empty span.
    for (std::size_t i = 0; i < recording.Size(); ++i) {
        if (recording.UtcMillis(i) >= bound.millis)
            return i;
    }
    return recording.Size();
}

std::size_t AfterLastAtOrBefore(const LoadedRecording &recording, const SpanBound &bound)
{
    if (!bound.utc)
        return recording.UpperBound(static_cast<double>(bound.millis) / 1000.0);
    // Scans back from the end, so the last row at or before the bound is found even if the clock
    // stepped back earlier in the file. The return is one past that row.
    for (std::size_t i = recording.Size(); i > 0; --i) {
        if (recording.UtcMillis(i - 1) <= bound.millis)
            return i;
    }
    return 0;
}

} // namespace

Result<SpanBound> ReadSpanBound(std::string_view text)
{
    // Any "T" makes the text a UTC time; everything else must be seconds.
    if (text.find('T') != std::string_view::npos) {
        // Whole seconds may leave out the milliseconds.
        const std::string full = text.size() == 20 && text.back() == 'Z'
            ? std::string(text.substr(0, 19)) + ".000Z"
            : std::string(text);
        const Result<std::int64_t> utc = ReadUtcMillis(full);
        if (!utc)
            return Fail(utc.Message());
        return SpanBound {true, *utc};
    }
    const Result<std::int64_t> seconds = ReadElapsedMillis(text);
    if (!seconds) {
        std::string message = "\"";
        message += text;
        message += "\" is neither seconds (at most three decimals) nor a UTC time like "
                   "2026-12-17T09:26:53Z";
        return Fail(std::move(message));
    }
    return SpanBound {false, *seconds};
}

RowSpan SelectRows(const LoadedRecording &recording, const std::optional<SpanBound> &from,
    const std::optional<SpanBound> &to)
{
    RowSpan span {0, recording.Size()};
    if (from)
        span.begin = FirstAtOrAfter(recording, *from);
    if (to)
        span.end = AfterLastAtOrBefore(recording, *to);
    // Ends that cross give an empty span at begin rather than a reversed one.
    if (span.end < span.begin)
        span.end = span.begin;
    return span;
}

std::optional<AxisWindow> AxisWindowOf(
    const std::optional<SpanBound> &from, const std::optional<SpanBound> &to)
{
    if ((from && from->utc) || (to && to->utc))
        return std::nullopt;
    AxisWindow window;
    if (from)
        window.fromMillis
            = LoadedRecording::AtOrAfterMillis(static_cast<double>(from->millis) / 1000.0);
    if (to)
        window.toMillis
            = LoadedRecording::AtOrBeforeMillis(static_cast<double>(to->millis) / 1000.0);
    return window;
}

} // namespace veltar::record
