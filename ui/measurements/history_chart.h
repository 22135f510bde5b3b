#pragma once

#include "time_chart.h"

namespace veltar {

class RowRing;

// The live chart of the history window: the kept rows, following the newest
// over the chosen span; dragging with the right button pans it.
class HistoryChart final : public TimeChart
{
    Q_OBJECT

public:
    explicit HistoryChart(const RowRing &rows, QWidget *parent = nullptr);
};

} // namespace veltar
