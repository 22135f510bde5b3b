#pragma once

// What one picture of a chart follows from, worked out before any painting:
// its layout, the time grid, the envelopes, each panel's scale and the time
// ticks. A chart kept on screen compares the still part of two scenes to
// know whether its frames, labels and captions must be painted again.

#include "axis_format.h"
#include "chart_panels.h"
#include "decimation.h"
#include "value_axis.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

namespace veltar::plot {

// Everything the still part of a chart shows (background, title, captions,
// value labels, horizontal grid lines, the time axis title) depends on.
struct StillKey
{
    QRectF area;
    QFont font;
    QString title;
    std::vector<ValueAxis> axes; // one a panel, top to bottom
    TimeFormat timeFormat;

    bool operator==(const StillKey &) const = default;
};

struct ChartScene
{
    std::vector<PanelSetup> panels;
    ChartLayout layout;
    ColumnGrid grid;
    Envelopes envelopes;
    std::vector<ValueAxis> axes; // one a panel
    std::vector<double> timeTicks;
    TimeFormat timeFormat;
};

} // namespace veltar::plot
