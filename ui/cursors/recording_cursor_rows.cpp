/*
 * Answers the cursors about a loaded recording by handing each question to the recording itself or
 * to the record library's span selection and figuring. It keeps no state beyond the reference.
 */
#include "recording_cursor_rows.h"

#include "loaded_recording.h"
#include "span_figures.h"

#include <cmath>

namespace veltar {

std::size_t RecordingCursorRows::Count() const
{
    return recording_.Size();
}

double RecordingCursorRows::Time(std::size_t i) const
{
    return recording_.AxisSeconds(i);
}

std::int64_t RecordingCursorRows::UtcMillis(std::size_t i) const
{
    return recording_.UtcMillis(i);
}

double RecordingCursorRows::Value(std::size_t i, std::size_t quantity) const
{
    return recording_.LineValue(i, quantity);
}

record::RowSpan RecordingCursorRows::Between(double from, double to) const
{
    // The cursors stand on rows, whose axis times are whole milliseconds.
    const record::SpanBound first {false, std::llround(from * 1000)};
    // Rounding to the nearest millisecond puts a cursor at, say, 12.3456 s on the bound 12346 ms.
    const record::SpanBound last {false, std::llround(to * 1000)};
    return record::SelectRows(recording_, first, last);
}

record::RunFigures RecordingCursorRows::Figures(record::RowSpan span) const
{
    return record::SpanFigures(recording_, span);
}

} // namespace veltar
