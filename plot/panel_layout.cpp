/*
 * Splits a chart area into a title band, panels of equal height that each have a caption line
 * above the plot, and two bottom rows for the time labels and the time axis title. All sizes are
 * in lines of the chart's font. The tick counts follow from the plot sizes this layout gives.
 */
#include "panel_layout.h"

#include <algorithm>

namespace veltar::plot {

namespace {

QRectF Rect(double left, double top, double width, double height)
{
    // Negative sizes become zero, so a small area yields empty rectangles.
    return QRectF(left, top, std::max(0.0, width), std::max(0.0, height));
}

} // namespace

ChartLayout LayoutChart(const QRectF &area, int panelCount, const LayoutMetrics &metrics)
{
    // A count below 1 is taken as 1, so the panel list is never empty and its back() below is
    // always valid.
    const int count = std::max(1, panelCount);
    const double line = metrics.lineHeight;
    const double margin = line * 0.75;
    const double gap = line * 0.5; // between panels, above each caption
    const double left = area.left() + margin + metrics.valueLabelWidth + line * 0.5;
    const double right = area.right() - margin - metrics.rightMargin;
    const double width = right - left;

    ChartLayout layout;
    layout.title = Rect(
        area.left() + margin, area.top() + margin * 0.5, area.width() - 2 * margin, line * 1.6);
    const double panelsTop = layout.title.bottom() + gap * 0.5;
    // Two rows of 1.4 lines plus half a margin. With a line of 16 the margin is 12, and this band
    // is 22.4 + 22.4 + 6 = 50.8.
    const double bottomBand = line * 1.4 + line * 1.4 + margin * 0.5;
    const double panelsBottom = area.bottom() - bottomBand;
    const double panelHeight = (panelsBottom - panelsTop) / count;
    for (int i = 0; i < count; ++i) {
        const double top = panelsTop + i * panelHeight;
        PanelFrame frame;
        frame.caption = Rect(left, top + gap, width, line * 1.3);
        frame.plot
            = Rect(left, frame.caption.bottom(), width, top + panelHeight - frame.caption.bottom());
        layout.panels.push_back(frame);
    }
    const double plotsBottom = layout.panels.back().plot.bottom();
    layout.timeLabels = Rect(left, plotsBottom + line * 0.2, width, line * 1.2);
    layout.timeTitle = Rect(left, layout.timeLabels.bottom() + line * 0.2, width, line * 1.3);
    return layout;
}

int ValueTickCount(double plotHeight, double lineHeight)
{
    // For example, a plot 200 high with a line of 16 gives 200 / 35.2 = 5.68, truncated to 5.
    return std::clamp(static_cast<int>(plotHeight / (lineHeight * 2.2)), 2, 10);
}

int TimeTickCount(double plotWidth, double labelWidth, double lineHeight)
{
    // For example, a plot 600 wide with labels 60 wide and a line of 16 gives 600 / 100 = 6 ticks.
    return std::clamp(static_cast<int>(plotWidth / (labelWidth + lineHeight * 2.5)), 1, 20);
}

} // namespace veltar::plot
