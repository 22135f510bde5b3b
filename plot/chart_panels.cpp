/*
 * Builds what a chart's plan starts from: the panels of a view, the chart's font sized to its
 * area, and the layout. PanelsOf gives each panel its quantity, caption, colour, axis kind and
 * narrowest span. LayoutFor turns measured text widths into LayoutMetrics for LayoutChart.
 */
#include "chart_panels.h"

#include "chart.h"
#include "chart_style.h"
#include "chart_texts.h"

#include <algorithm>

namespace veltar::plot {

namespace {

// Narrowest vertical spans: a steady reading is drawn on a scale this wide.
constexpr double MinVoltsSpan = 1e-8;
constexpr double MinCelsiusSpan = 0.2;

} // namespace

std::vector<PanelSetup> PanelsOf(const ChartView &view)
{
    std::vector<PanelSetup> panels = {
        {Quantity::Channel1, texts::Channel1(), style::Channel1(), AxisKind::Volts, MinVoltsSpan},
        {Quantity::Channel2, texts::Channel2(), style::Channel2(), AxisKind::Volts, MinVoltsSpan},
    };
    if (view.showTemperature)
        panels.push_back({Quantity::Temperature, texts::Temperature(), style::Temperature(),
            AxisKind::Celsius, MinCelsiusSpan});
    return panels;
}

QFont ChartFont(const QFont &base, const QRectF &area)
{
    QFont font = base;
    // A 1200 by 600 area gives 600 / 60 = 10, raised to the 12-pixel floor.
    font.setPixelSize(style::FontPixelSize(std::min(area.width(), area.height())));
    font.setBold(false);
    return font;
}

ChartLayout LayoutFor(const QRectF &area, const ChartTextWidths &widths, std::size_t panelCount)
{
    LayoutMetrics metrics;
    metrics.lineHeight = widths.lineHeight;
    metrics.valueLabelWidth = widths.valueLabel;
    // Half a clock time's width is kept right of the plots.
    metrics.rightMargin = widths.clock / 2;
    return LayoutChart(area, static_cast<int>(panelCount), metrics);
}

} // namespace veltar::plot
