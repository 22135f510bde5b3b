#pragma once

// Works out a chart's scene (ChartScene) and the key of its still part for
// an area of a device, without painting: a painter plans with it, and a
// widget plans its next picture between paints to know what will change.

#include "chart.h"
#include "chart_data.h"
#include "chart_scene.h"
#include "chart_text_widths.h"

#include <QFont>
#include <QRectF>

#include <optional>

class QPaintDevice;

namespace veltar::plot {

// The pixel columns of a plot `plotWidth` wide on a device of `ratio`
// device pixels a unit: the grid's columns.
int ChartColumns(double plotWidth, double ratio);

class ChartPlanner
{
public:
    // `font` gives the family; the chart's own size follows from the area.
    ChartPlanner(
        const QFont &font, const QPaintDevice *device, const QRectF &area, const ChartView &view);

    // The scene of these rows in this view on the device.
    ChartScene Plan(const ChartData &data) const;
    StillKey KeyOf(const ChartScene &scene) const;
    // Where the title, the panels and the time labels go.
    ChartLayout Layout() const;
    // Where the plots go, top to bottom (as ChartPlotArea gives it).
    QRectF PlotArea() const;

    const QFont &Font() const { return font_; }
    const ChartTextWidths &TextWidths() const { return widths_; }
    const QRectF &Area() const { return area_; }
    const ChartView &View() const { return view_; }
    // The device pixels a unit of the device.
    double Ratio() const { return ratio_; }

private:
    const ChartLayout &LayoutOf(std::size_t panels) const;

    QRectF area_;
    const ChartView &view_;
    QFont font_;
    ChartTextWidths widths_;
    double ratio_ = 1;
    mutable std::optional<ChartLayout> layout_;
};

} // namespace veltar::plot
