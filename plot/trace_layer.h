#pragma once

// One panel's line on a picture of its own, one pixel a grid column, laid
// over the plot in one draw. A chart on screen keeps it from one picture to
// the next: moved by whole columns as the stretch it shows moves, with only
// the columns that changed painted again, it holds the pixels a fresh
// painting of the whole line gives.

#include "decimation.h"
#include "value_axis.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

class QPainter;
class QRegion;
class QPolygonF;

namespace veltar::plot {

// Where a layer drawn over a plot starting at `plotLeft` (or `plotTop`)
// puts its first pixel column (or row) on a device of `ratio` device pixels
// a unit: on the device pixel nearest to it.
double LayerEdge(double plotEdge, double ratio);

// Draws `source` of `image` into `target` on a painter of `ratio` device pixels
// a unit, or where `exposed` is given only the parts of it `exposed`
// reaches: the same pixels there. A large image laid down whole is split
// across threads, whose waking costs far more than the few rows a small
// repaint needs.
void DrawImageExposed(QPainter &painter, const QRectF &target, const QImage &image,
    const QRect &source, const QRegion *exposed, double ratio);

// Single readings between gaps, as round dots three pixels wide in the
// painter's pen colour.
void PaintTraceDots(QPainter &painter, const QPolygonF &dots);

class TraceLayer
{
public:
    // Whether lines painted on this painter go through a layer: a raster
    // device drawn at its own pixel ratio. Elsewhere (an SVG, a painter
    // turned or stretched) they are painted as paths.
    static bool Suits(const QPainter &painter);

    // The whole line, painted afresh for a plot on a device of `ratio`
    // device pixels a unit.
    void Paint(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
        const ValueAxis &axis, const QColor &color, double ratio);
    // Whether it holds a line painted as Paint would paint this envelope
    // now, apart from the columns that changed: the same plot, scale,
    // colour and way of painting (`dense`: whether the envelope IsDense).
    bool Holds(const ColumnGrid &grid, const QRectF &plot, const ValueAxis &axis,
        const QColor &color, double ratio, bool dense) const;
    // Moves the picture left by `columns` (the stretch moved on by them).
    void Scroll(int columns);
    // Paints each range of columns, first to last, again (-1 and the grid's
    // column count: the rows just outside the view), and where the lines
    // from them reach; gives the pixels that changed, none for a range
    // that paints nothing or paints the pixels it held.
    std::vector<QRect> Repaint(const Envelope &envelope, const ColumnGrid &grid,
        const std::vector<std::pair<int, int>> &ranges);
    // Where pixels of the picture lie on the device it is drawn on, in
    // device pixels.
    QRect OnDevice(const QRect &pixels) const;

    // Lays the picture over the plot it was painted for (where `exposed`
    // reaches, when given).
    void Draw(QPainter &painter, const QRegion *exposed = nullptr) const;
    bool Empty() const { return image_.isNull(); }

private:
    QRect RepaintRange(QPainter &painter, const Envelope &envelope, const ColumnGrid &grid,
        int first, int last) const;
    void PaintCells(QPainter &painter, const Envelope &envelope, const ColumnGrid &grid, int first,
        int last) const;
    QRectF LayerPlot() const;
    QRect CopyIntoRing(const QImage &from, const QRect &pixels);

    QImage image_;
    int origin_ = 0; // the ring's place of the first column
    QRectF plot_;
    ValueAxis axis_;
    QColor color_;
    double ratio_ = 1;
    bool dense_ = false;
};

} // namespace veltar::plot
