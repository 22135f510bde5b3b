/*
 * Implements the chart's entry points: searching the two-run ChartRows, resolving the shown time
 * span, finding the plot rectangle, and painting. Each ChartRows overload wraps the rows in
 * RowsChartData and calls its ChartData overload, so both sources share one path. Painting hands
 * the work to ChartPainter between a save and a restore of the painter.
 */
#include "chart.h"

#include "chart_data.h"
#include "chart_painter.h"
#include "chart_panels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

std::size_t ChartRows::LowerBound(double seconds) const
{
    const auto before
        = [](const record::TickRow &row, double value) { return row.elapsed < value; };
    const auto inFirst = std::lower_bound(first.begin(), first.end(), seconds, before);
    // The two runs form one ordered sequence, so a hit inside first is the answer. Second is
    // searched only when every row of first is earlier, and its index is offset by first's size.
    if (inFirst != first.end())
        return static_cast<std::size_t>(inFirst - first.begin());
    const auto inSecond = std::lower_bound(second.begin(), second.end(), seconds, before);
    return first.size() + static_cast<std::size_t>(inSecond - second.begin());
}

std::size_t ChartRows::UpperBound(double seconds) const
{
    const auto after = [](double value, const record::TickRow &row) { return value < row.elapsed; };
    const auto inFirst = std::upper_bound(first.begin(), first.end(), seconds, after);
    if (inFirst != first.end())
        return static_cast<std::size_t>(inFirst - first.begin());
    const auto inSecond = std::upper_bound(second.begin(), second.end(), seconds, after);
    return first.size() + static_cast<std::size_t>(inSecond - second.begin());
}

TimeSpan ResolveTimeSpan(const ChartRows &rows, const ChartView &view)
{
    return ResolveTimeSpan(RowsChartData(rows), view);
}

TimeSpan ResolveTimeSpan(const ChartData &data, const ChartView &view)
{
    TimeSpan span {view.from, view.to};
    const std::optional<TimeSpan> extent = data.Extent();
    if (!std::isfinite(span.from))
        span.from = extent ? extent->from : 0;
    if (!std::isfinite(span.to))
        span.to = extent ? extent->to : 1;
    if (!std::isfinite(span.from) || !std::isfinite(span.to)) {
        span.from = 0;
        span.to = 1;
    }
    if (!(span.to > span.from)) {
        // Halving each end before adding keeps the middle finite where from + to would overflow.
        // The half-width is 0.5 s, or a billionth of the middle when that is larger, so the span
        // stays resolvable at large values: from = to = 10 gives 9.5..10.5.
        const double middle = span.from / 2 + span.to / 2;
        const double half = std::max(0.5, std::fabs(middle) * 1e-9);
        span.from = middle - half;
        span.to = middle + half;
    }
    return span;
}

QRectF ChartPlotArea(
    const QRectF &area, const QFont &font, const ChartView &view, const QPaintDevice *device)
{
    if (!(area.width() > 0) || !(area.height() > 0))
        return {};
    const QFont chartFont = ChartFont(font, area);
    const ChartLayout layout
        = LayoutFor(area, TextWidthsFor(chartFont, device), PanelsOf(view).size());
    // The union of the first and last panels' plots covers every panel, from the top of the first
    // to the bottom of the last.
    return layout.panels.front().plot.united(layout.panels.back().plot);
}

void PaintChart(QPainter &painter, const QRectF &area, const ChartRows &rows, const ChartView &view)
{
    PaintChart(painter, area, RowsChartData(rows), view);
}

void PaintChart(QPainter &painter, const QRectF &area, const ChartData &data, const ChartView &view)
{
    if (!painter.isActive() || !(area.width() > 0) || !(area.height() > 0))
        return;
    painter.save();
    ChartPainter(painter, area, view).Paint(data);
    painter.restore();
}

} // namespace veltar::plot
