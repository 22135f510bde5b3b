#pragma once

// The envelopes of a loaded recording's rows in view, read from its summary
// wherever a block of rows falls in one pixel column, so that the cost
// follows the width of the chart, not the length of the recording.

#include "chart_data.h"
#include "decimation.h"
#include "loaded_recording.h"

namespace veltar::plot {

// Equal to decimating the rows one by one; a new session breaks every line.
Envelopes DecimateRecording(const record::LoadedRecording &recording, const ColumnGrid &grid);

// A recording read back from its file, on its axis time.
class RecordingChartData : public ChartData
{
public:
    explicit RecordingChartData(const record::LoadedRecording &recording)
        : recording_(recording)
    { }
    std::optional<TimeSpan> Extent() const override;
    Envelopes Decimate(const ColumnGrid &grid) const override
    {
        return DecimateRecording(recording_, grid);
    }

private:
    const record::LoadedRecording &recording_;
};

} // namespace veltar::plot
