#pragma once

#include "chart.h"

#include <QRectF>

#include <functional>

class QWidget;

namespace veltar {

// Where a chart widget draws its time axis: the plots' rectangle and the
// times at their left and right edges, from what the chart shows now (its
// view), so that a pointer's x is a time and a time an x.
class CursorAxis
{
public:
    CursorAxis(const QWidget &chart, std::function<plot::ChartView()> view)
        : chart_(chart)
        , view_(std::move(view))
    { }

    QRectF PlotArea() const;
    plot::TimeSpan Shown() const;
    // The time at x, kept within the times shown.
    double TimeAt(double x) const;
    double XAt(double seconds) const;

private:
    const QWidget &chart_;
    std::function<plot::ChartView()> view_;
};

} // namespace veltar
