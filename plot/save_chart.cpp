/*
 * Saves a chart as SVG or PNG by giving SavePainting a function that paints the chart over the
 * whole image.
 */
#include "chart.h"
#include "chart_data.h"
#include "save_painting.h"

namespace veltar::plot {

bool SaveChart(
    const QString &path, QSize size, const ChartRows &rows, const ChartView &view, QString *error)
{
    // Wraps the rows as chart data so that both overloads share one path.
    return SaveChart(path, size, RowsChartData(rows), view, error);
}

bool SaveChart(
    const QString &path, QSize size, const ChartData &rows, const ChartView &view, QString *error)
{
    return SavePainting(
        path, size, view.title,
        [&](QPainter &painter, const QRectF &area) { PaintChart(painter, area, rows, view); },
        error);
}

} // namespace veltar::plot
