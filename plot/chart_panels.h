#pragma once

// What the chart is made of: its panels, its font and the layout they give.

#include "chart_text_widths.h"
#include "decimation.h"
#include "panel_layout.h"
#include "value_axis.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <vector>

namespace veltar::plot {

struct ChartView;

struct PanelSetup
{
    Quantity quantity;
    QString name; // the caption's quantity ("Канал 1")
    QColor color; // of the line
    AxisKind kind;
    double minSpan; // the narrowest vertical scale
};

// The panels of a view, top to bottom: both channels, then the temperature
// when the view shows it.
std::vector<PanelSetup> PanelsOf(const ChartView &view);

// The chart's font: base's family at a pixel size that suits the area.
QFont ChartFont(const QFont &base, const QRectF &area);

// The layout of panelCount panels in area for text in the font whose line
// and widths of the fixed texts are `widths`.
ChartLayout LayoutFor(const QRectF &area, const ChartTextWidths &widths, std::size_t panelCount);

} // namespace veltar::plot
