#pragma once

// The chart of a recording: three panels stacked on one time axis (channel 1
// in volts, channel 2 in volts, temperature in degrees Celsius), painted with
// QPainter only, so the same code draws on a widget, into a QImage (PNG) and
// into a QSvgGenerator (SVG).
//
// Drawing costs the same at any length: for each pixel column the chart draws
// one vertical stroke from the minimum to the maximum of the samples that fall
// in it, joined to the neighbouring columns. A row that is not ok, or a row in
// which a panel's reading is absent (not read, rejected, or a channel at full
// scale, which has no volts), breaks that panel's line; a break is never
// bridged.
//
// Vertical scales fit the data shown: the samples inside [from, to] and where
// a line from a row outside crosses the edge of the view (so a view between
// two far rows still shows the line joining them). A steady reading gets a
// scale 10 nV (channels) or 0.2 °C (temperature) wide. Ticks sit on round
// values (1, 2 or 5 times a power of ten). Volts are written in В, мВ or мкВ
// by the size of the written values; when the spread is tiny beside its level
// (microvolts around 2.5 V) the panel's caption names a round offset and the
// ticks give the difference: "Канал 1, мкВ от 2.50000 В" over ticks "−0.5",
// "0.0", "+0.5". Each caption carries its unit: "Канал 1, В", "Канал 2, мВ",
// "Температура, °C".
//
// Time labels give the elapsed time of the rows (`elapsed`: seconds since the
// first row of the recording), as seconds, "m:ss" or "h:mm:ss" by the largest
// time shown, under the axis title "Время от начала, с" (", мин:с",
// ", ч:мин:с"); the wall-clock start belongs in the title.
//
// Rows out of time order (a damaged file) paint without fault, but the binary
// search may then leave some of them out.

#include "result.h"
#include "tick_row.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <limits>
#include <span>

class QFont;
class QPaintDevice;
class QPainter;

namespace veltar::plot {

// Rows in time order (non-decreasing `elapsed`) as up to two contiguous runs,
// such as a ring buffer's older and newer halves. Either run may be empty.
struct ChartRows
{
    std::span<const record::TickRow> first;
    std::span<const record::TickRow> second;

    std::size_t Size() const { return first.size() + second.size(); }
    bool Empty() const { return Size() == 0; }
    // Row i of the whole sequence (first's rows, then second's); i < Size().
    const record::TickRow &operator[](std::size_t i) const
    {
        return i < first.size() ? first[i] : second[i - first.size()];
    }
    // The index of the first row whose elapsed is >= seconds (Size() when none),
    // by binary search.
    std::size_t LowerBound(double seconds) const;
    // The index of the first row whose elapsed is > seconds (Size() when none).
    std::size_t UpperBound(double seconds) const;
};

// What to show and how.
struct ChartView
{
    // The elapsed seconds shown. NaN (or any value that is not finite): that
    // end fits the rows (the first row's elapsed, the last row's; 0 and 1 with
    // no rows). A span of zero or less is widened to one second around its
    // middle so the chart stays drawable.
    double from = std::numeric_limits<double>::quiet_NaN();
    double to = std::numeric_limits<double>::quiet_NaN();
    // Seconds a pixel column when from and to fall on whole multiples of it
    // (a followed stretch that moves by whole columns); 0: anywhere.
    double columnSeconds = 0;
    // The third panel; false when the thermometer is not used.
    bool showTemperature = true;
    // Shown above the panels, e.g. the unit's identity and the start time.
    QString title;
};

// The elapsed seconds a chart of these rows in this view spans: the view's
// ends, or the rows' where the view leaves them open, widened as described
// above. Its left end falls on the left edge of the plots, its right end on
// the right edge.
struct TimeSpan
{
    double from = 0;
    double to = 1;
};
TimeSpan ResolveTimeSpan(const ChartRows &rows, const ChartView &view);
class ChartData;
TimeSpan ResolveTimeSpan(const ChartData &data, const ChartView &view);

// The rectangle that the plots of PaintChart(painter, area, ...) fill, from
// the top of the first to the bottom of the last, for a painter with this
// font on this device (a widget; null: the screen's resolution). With
// ResolveTimeSpan it turns a mouse position into a time:
// from + (x - plot.left()) / plot.width() × (to - from). Empty for an empty area.
QRectF ChartPlotArea(const QRectF &area, const QFont &font, const ChartView &view,
    const QPaintDevice *device = nullptr);

// Paints the whole chart (background, title, panels, axes, lines) into area on
// painter, in the painter's font family at a pixel size that suits the area.
// Leaves the painter's state as it found it. A panel with nothing to show
// (no rows, no ok row in view) gets its frame and a note "Нет данных".
void PaintChart(
    QPainter &painter, const QRectF &area, const ChartRows &rows, const ChartView &view);
// The same for rows kept anywhere (a recording read back from its file).
void PaintChart(
    QPainter &painter, const QRectF &area, const ChartData &data, const ChartView &view);

// Writes the chart to path as SVG or PNG, chosen by the file's extension
// (".svg", ".png", case-insensitive), size in pixels (SVG: its view box, at
// 96 dpi), in a sans-serif face. The file is replaced only once the new one
// is complete. A one-line reason in Russian for another extension, a side
// outside 1..10000, or a file that cannot be written.
Result<void> SaveChart(
    const QString &path, QSize size, const ChartRows &rows, const ChartView &view);
Result<void> SaveChart(
    const QString &path, QSize size, const ChartData &data, const ChartView &view);

} // namespace veltar::plot
