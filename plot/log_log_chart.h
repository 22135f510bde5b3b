#pragma once

// A chart of a few series on logarithmic axes (the Allan deviation against
// τ, the noise density against frequency, the noise of a sweep against
// gain), painted with QPainter only, so the same code draws on a widget,
// into a QImage (PNG) and into a QSvgGenerator (SVG).
//
// Both axes span whole decades around the positive, finite points of every
// series (at least one decade); a point that is not positive or not finite
// is left out and breaks its series' line. Ticks and grid lines sit on the
// decades, with light lines at 2 … 9 times each; labels are plain numbers
// ("0.01", "1", "100") from 10^-3 to 10^4, else "1e-5". Each series is a
// line with a mark on every point; the legend names them.

#include "result.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace veltar::plot {

struct LogLogSeries
{
    QString name;
    QColor color;
    std::vector<QPointF> points; // x, y in the axes' units
};

struct LogLogView
{
    QString title; // above the plot; empty for none
    QString xTitle; // e.g. "τ, с"
    QString yTitle; // e.g. "σ, мкВ"
};

// The decade exponents an axis spans for values from low to high (both
// positive): floor(log10 low) … ceil(log10 high), at least one decade.
struct DecadeSpan
{
    int from = 0;
    int to = 1;

    bool operator==(const DecadeSpan &) const = default;
};
DecadeSpan DecadesOf(double low, double high);

// A tick label for 10^exponent.
QString DecadeLabel(int exponent);

// What a chart of the series shows to the eye in an area: the decades of
// both axes, the legend, and each usable point at the whole pixel it falls
// on. Two charts with the same key, the same view and font differ by less
// than a pixel anywhere, so a widget showing one need not show the other.
struct LogLogKey
{
    QRectF area;
    DecadeSpan x;
    DecadeSpan y;
    std::vector<QString> names;
    std::vector<QRgb> colors;
    std::vector<QPoint> points;

    bool operator==(const LogLogKey &) const = default;
};
// `font` as the painter would have it, `device` the one painted on.
LogLogKey KeyOfLogLogChart(const QFont &font, const QPaintDevice *device, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view);

// What must be painted again to go from the picture of one key to that of
// the other (the same view and font): nothing when they are equal; around
// each point that moved, came or went, the point and the lines to its
// neighbours; the whole area when anything else (the area, the decades, the
// legend) changed.
QRegion ChangedPixels(const LogLogKey &before, const LogLogKey &after);

// Paints the chart into area; with no point at all, the frame and a note
// "Нет данных". Leaves the painter's state as it found it.
void PaintLogLogChart(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view);

// The chart in two parts, for a widget that keeps the first between
// repaints: the still part (background, titles, grid and its labels, or the
// note "Нет данных") follows only from the area, the painter's font, the
// view and the decades of the series (LogLogKey's x and y, and whether it has
// points); the moving part (lines, marks, legend, frame) goes over it. The
// still part then the moving part are PaintLogLogChart, pixel for pixel.
void PaintLogLogStill(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view);
// A moving part painted only where `exposed` reaches (on a painter
// clipped to it) leaves out the marks it cannot reach: the same pixels there.
void PaintLogLogMoving(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view,
    const QRegion *exposed = nullptr);

// Writes the chart to path as SVG or PNG by the file's extension; a
// one-line reason in Russian otherwise.
Result<void> SaveLogLogChart(const QString &path, QSize size,
    const std::vector<LogLogSeries> &series, const LogLogView &view);

} // namespace veltar::plot
