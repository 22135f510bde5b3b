#include "chart_planner.h"

#include "chart_panels.h"
#include "ticks.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Column counts beyond this buy nothing but time.
constexpr int MaxColumns = 1 << 15;

// The grid of a span on `columns` columns; on the lattice of
// `columnSeconds` where the span's ends are whole multiples of it that many
// columns apart (a view made for another size is not).
ColumnGrid GridFor(const TimeSpan &span, int columns, double columnSeconds)
{
    ColumnGrid grid {span.from, span.to, columns};
    if (!(columnSeconds > 0) || !std::isfinite(columnSeconds))
        return grid;
    const double origin = std::round(span.from / columnSeconds);
    const double slack = columnSeconds * 1e-6;
    if (std::fabs(origin * columnSeconds - span.from) <= slack
        && std::fabs((origin + columns) * columnSeconds - span.to) <= slack) {
        grid.step = columnSeconds;
        grid.origin = static_cast<long long>(origin);
    }
    return grid;
}

} // namespace

int ChartColumns(double plotWidth, double ratio)
{
    return std::clamp(static_cast<int>(std::ceil(plotWidth * ratio)), 1, MaxColumns);
}

ChartPlanner::ChartPlanner(
    const QFont &font, const QPaintDevice *device, const QRectF &area, const ChartView &view)
    : area_(area)
    , view_(view)
    , font_(ChartFont(font, area))
    , widths_(TextWidthsFor(font_, device))
    , ratio_(device ? device->devicePixelRatioF() : 1.0)
{ }

ChartScene ChartPlanner::Plan(const ChartData &data) const
{
    ChartScene scene;
    scene.panels = PanelsOf(view_);
    scene.layout = LayoutOf(scene.panels.size());

    const TimeSpan span = ResolveTimeSpan(data, view_);
    scene.grid = GridFor(
        span, ChartColumns(scene.layout.panels.front().plot.width(), ratio_), view_.columnSeconds);
    scene.envelopes = data.Decimate(scene.grid);

    for (std::size_t i = 0; i < scene.panels.size(); ++i) {
        const Envelope &envelope
            = scene.envelopes[static_cast<std::size_t>(scene.panels[i].quantity)];
        scene.axes.push_back(FitValueAxis(envelope.low, envelope.high, scene.panels[i].minSpan,
            ValueTickCount(scene.layout.panels[i].plot.height(), widths_.lineHeight),
            scene.panels[i].kind));
    }
    const QRectF plot = scene.layout.panels.back().plot;
    const double labelWidth = widths_.timeLabel;
    const double step = RoundTimeStep(
        span.to - span.from, TimeTickCount(plot.width(), labelWidth, widths_.lineHeight));
    scene.timeTicks = TicksWithin(span.from, span.to, step);
    scene.timeFormat = TimeFormatFor(span.from, span.to, step);
    return scene;
}

ChartLayout ChartPlanner::Layout() const
{
    return LayoutOf(PanelsOf(view_).size());
}

// Laid out once for a planner: a chart placed on columns asks for its plot
// area first and plans the picture after.
const ChartLayout &ChartPlanner::LayoutOf(std::size_t panels) const
{
    if (!layout_ || layout_->panels.size() != panels)
        layout_ = LayoutFor(area_, widths_, panels);
    return *layout_;
}

QRectF ChartPlanner::PlotArea() const
{
    if (!(area_.width() > 0) || !(area_.height() > 0))
        return {};
    const ChartLayout &layout = LayoutOf(PanelsOf(view_).size());
    return layout.panels.front().plot.united(layout.panels.back().plot);
}

StillKey ChartPlanner::KeyOf(const ChartScene &scene) const
{
    return {area_, font_, view_.title, scene.axes, scene.timeFormat};
}

} // namespace veltar::plot
