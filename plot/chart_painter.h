#pragma once

// Paints one chart: the work of PaintChart, one part a member.

#include "chart.h"
#include "chart_data.h"
#include "chart_panels.h"
#include "trace_path.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace veltar::plot {

class ChartPainter
{
public:
    // The painter's font gives the family; its state is the caller's to save.
    ChartPainter(QPainter &painter, const QRectF &area, const ChartView &view);

    void Paint(const ChartData &data);

private:
    double XOf(double seconds, const QRectF &plot) const;
    std::vector<double> PaintTimeAxis();
    void PaintPanel(const PanelSetup &panel, const PanelFrame &frame, const Envelope &envelope,
        const std::vector<double> &timeTicks);
    void PaintGrid(const QRectF &plot, const ValueAxis &axis, const std::vector<double> &timeTicks);
    void PaintValueLabels(const QRectF &plot, const ValueAxis &axis);
    void PaintCaption(const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis);
    void PaintTrace(const QColor &color, const QRectF &plot, const TracePath &path);
    void PaintNote(const QRectF &plot, const QString &text);
    void PaintTitle();

    QPainter &painter_;
    QRectF area_;
    const ChartView &view_;
    QFont font_;
    std::unique_ptr<QFontMetricsF> metrics_;
    ChartLayout layout_;
    ColumnGrid grid_;
};

} // namespace veltar::plot
