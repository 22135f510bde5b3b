#pragma once

// Paints one chart: the work of PaintChart, one part a member. A picture is
// planned first (ChartScene), then painted in two parts: the still part,
// which a chart on screen keeps between repaints while its StillKey stays
// the same, and the moving part (time labels, vertical grid lines, lines)
// over it; the frames go with the still part on a raster device, with the
// moving part elsewhere. Still then moving gives the same pixels as one pass.

#include "chart.h"
#include "chart_data.h"
#include "chart_panels.h"
#include "chart_planner.h"
#include "chart_scene.h"
#include "trace_layer.h"
#include "trace_path.h"
#include "trace_spans.h"

#include <QFont>
#include <QRectF>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace veltar::plot {

class ChartPainter
{
public:
    // The painter's font gives the family; its state is the caller's to save.
    ChartPainter(QPainter &painter, const QRectF &area, const ChartView &view);

    void Paint(const ChartData &data);

    // The scene of these rows in this view on the painter's device.
    ChartScene Plan(const ChartData &data) const;
    StillKey KeyOf(const ChartScene &scene) const;
    void PaintStill(const ChartScene &scene);
    void PaintMoving(const ChartScene &scene);
    // The same with each panel's line laid down from a layer the caller
    // keeps up to date (one a panel, painted for this scene).
    void PaintMoving(const ChartScene &scene, const std::vector<TraceLayer> &lines);
    // Only what lies within `region` will be seen (the rest of the device
    // is clipped away): what lies wholly outside it is not painted.
    void Expose(const QRegion &region);
    // The rows of the still part a panel's caption, grid, frame and value
    // labels take (`line`: the font's line height), and the title's: a band
    // of them can be painted again alone.
    static QRectF PanelRows(const PanelFrame &frame, const QRectF &area, double line);
    static QRectF TitleRows(const ChartLayout &layout, const QRectF &area);
    // Where the last PaintStill put the title's text; null where it did not.
    const QRectF &TitleBox() const { return titleBox_; }
    // The device pixels a unit of the painter's device.
    double Ratio() const;
    QPainter &Painter() { return painter_; }

private:
    double XOf(double seconds, const QRectF &plot, const ColumnGrid &grid) const;
    void PaintTimeLabels(const ChartScene &scene);
    void PaintStillPanel(const PanelSetup &panel, const PanelFrame &frame, const ValueAxis &axis);
    void PaintMovingPanel(const ChartScene &scene, std::size_t index, const TraceLayer *line);
    void PaintValueLabels(const QRectF &plot, const ValueAxis &axis);
    QRectF InsideFrame(const QRectF &plot) const;
    void PaintFrame(const QRectF &plot);
    void PaintTimeGrid(const ChartScene &scene, const QRectF &plot, const QRectF &inside);
    void PaintCaption(const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis);
    void PaintLine(const QColor &color, const QRectF &plot, const Envelope &envelope,
        const ColumnGrid &grid, const ValueAxis &axis);
    void PaintTrace(const TracePath &path);
    void PaintSpans(const TraceSpans &spans, const ColumnGrid &grid, const QRectF &plot);
    void PaintDots(const QPolygonF &dots);
    void PaintNote(const QRectF &plot, const QString &text);
    void PaintTitle(const ChartLayout &layout);
    void SetUp();
    bool Exposed(const QRectF &rows) const;
    double LineHeight() const { return planner_.TextWidths().lineHeight; }

    QPainter &painter_;
    ChartPlanner planner_;
    QRectF area_;
    const ChartView &view_;
    const QFont &font_;
    std::optional<QRegion> exposed_;
    QRectF titleBox_;
};

} // namespace veltar::plot
