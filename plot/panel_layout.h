#pragma once

// Where the parts of the chart go: the title on top, the panels stacked with
// a caption line above each, the value labels on the left, the time labels
// and the time axis title at the bottom.

#include <QRectF>

#include <vector>

namespace veltar::plot {

struct PanelFrame
{
    QRectF caption; // the line above the plot: quantity and unit
    QRectF plot; // where the line is drawn
};

struct ChartLayout
{
    QRectF title;
    std::vector<PanelFrame> panels;
    QRectF timeLabels; // the row of time tick labels under the last panel
    QRectF timeTitle; // the time axis title under them
};

struct LayoutMetrics
{
    double lineHeight = 16; // of the chart's font
    double valueLabelWidth = 0; // the widest value tick label
    double rightMargin = 0; // room for half of the last time label
};

// The layout of panelCount panels (at least 1) in area. The vertical
// geometry does not depend on the widths in metrics, so a first call with
// valueLabelWidth 0 gives the plot heights that decide the value ticks.
// Plots never get a negative size: a tiny area gives empty rectangles.
ChartLayout LayoutChart(const QRectF &area, int panelCount, const LayoutMetrics &metrics);

// How many value ticks fit beside a plot this high, and time ticks under a
// plot this wide with labels this wide (at least 2 and 1).
int ValueTickCount(double plotHeight, double lineHeight);
int TimeTickCount(double plotWidth, double labelWidth, double lineHeight);

} // namespace veltar::plot
