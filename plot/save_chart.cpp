#include "chart.h"
#include "chart_data.h"
#include "save_painting.h"

namespace veltar::plot {

Result<void> SaveChart(
    const QString &path, QSize size, const ChartRows &rows, const ChartView &view)
{
    return SaveChart(path, size, RowsChartData(rows), view);
}

Result<void> SaveChart(
    const QString &path, QSize size, const ChartData &rows, const ChartView &view)
{
    return SavePainting(path, size, view.title,
        [&](QPainter &painter, const QRectF &area) { PaintChart(painter, area, rows, view); });
}

} // namespace veltar::plot
