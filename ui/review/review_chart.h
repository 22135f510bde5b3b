#pragma once

#include "loaded_recording.h"
#include "time_chart.h"

namespace veltar {

// The chart of a recording read back from its file, drawn from its summary
// at any length, the whole recording at first; dragging with the right
// button pans it.
class ReviewChart final : public TimeChart
{
    Q_OBJECT

public:
    explicit ReviewChart(const record::LoadedRecording &recording, QWidget *parent = nullptr);
};

} // namespace veltar
