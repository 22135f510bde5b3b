/*
 * Maps pointer x to seconds and back, linearly over the chart's plot rectangle; the rectangle and
 * the shown span are recomputed from the chart's current view on every call.
 */
#include "cursor_axis.h"

#include <QWidget>

#include <algorithm>

namespace veltar {

QRectF CursorAxis::PlotArea() const
{
    return plot::ChartPlotArea(QRectF(chart_.rect()), chart_.font(), view_(), &chart_);
}

plot::TimeSpan CursorAxis::Shown() const
{
    // The charts' views have both ends set, so the rows are not needed.
    return plot::ResolveTimeSpan(plot::ChartRows {}, view_());
}

double CursorAxis::TimeAt(double x) const
{
    const QRectF plot = PlotArea();
    const plot::TimeSpan shown = Shown();
    if (!(plot.width() > 0))
        return shown.from;
    // Example: plot left 100, width 400, shown 10 to 30 s; x = 200 gives fraction 0.25 and so 15
    // s, while x = 600 clamps to 30 s.
    const double fraction = std::clamp((x - plot.left()) / plot.width(), 0.0, 1.0);
    return shown.from + fraction * (shown.to - shown.from);
}

double CursorAxis::XAt(double seconds) const
{
    const QRectF plot = PlotArea();
    const plot::TimeSpan shown = Shown();
    return plot.left() + (seconds - shown.from) / (shown.to - shown.from) * plot.width();
}

} // namespace veltar
