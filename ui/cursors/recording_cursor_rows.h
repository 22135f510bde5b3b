#pragma once

#include "cursor_rows.h"

namespace veltar::record {
class LoadedRecording;
}

namespace veltar {

// A recording read back from its file for the cursors, on its axis time.
// A span is chosen and figured as veltar-report's --from and --to choose it.
class RecordingCursorRows final : public CursorRows
{
public:
    explicit RecordingCursorRows(const record::LoadedRecording &recording)
        : recording_(recording)
    { }

    std::size_t Count() const override;
    double Time(std::size_t i) const override;
    std::int64_t UtcMillis(std::size_t i) const override;
    double Value(std::size_t i, std::size_t quantity) const override;
    record::RowSpan Between(double from, double to) const override;
    record::RunFigures Figures(record::RowSpan span) const override;

private:
    const record::LoadedRecording &recording_;
};

} // namespace veltar
