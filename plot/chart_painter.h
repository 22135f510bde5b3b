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

    void paint(const ChartData &data);

private:
    double xOf(double seconds, const QRectF &plot) const;
    std::vector<double> paintTimeAxis();
    void paintPanel(const PanelSetup &panel, const PanelFrame &frame, const Envelope &envelope,
        const std::vector<double> &timeTicks);
    void paintGrid(const QRectF &plot, const ValueAxis &axis, const std::vector<double> &timeTicks);
    void paintValueLabels(const QRectF &plot, const ValueAxis &axis);
    void paintCaption(const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis);
    void paintTrace(const QColor &color, const QRectF &plot, const TracePath &path);
    void paintNote(const QRectF &plot, const QString &text);
    void paintTitle();

    QPainter &m_painter;
    QRectF m_area;
    const ChartView &m_view;
    QFont m_font;
    std::unique_ptr<QFontMetricsF> m_metrics;
    ChartLayout m_layout;
    ColumnGrid m_grid;
};

} // namespace veltar::plot
