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
// Vertical scales fit the data shown (the rows inside [from, to]). Ticks sit
// on round values (1, 2 or 5 times a power of ten); volts are labelled in V,
// mV or µV chosen by the tick step, and when the spread is tiny beside the
// level (microvolts around 2.5 V) the panel names a common offset in its label
// ("Канал 1, В: 2,500000 + мкВ" style) and the ticks show the difference.
//
// Time labels are elapsed time since the first row of the recording (the
// rows' `elapsed`), as seconds, "m:ss" or "h:mm:ss" by the span shown; the
// wall-clock start belongs in the title.

#include "tick_row.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <limits>
#include <span>

class QPainter;

namespace veltar::plot {

// Rows in time order (non-decreasing `elapsed`) as up to two contiguous runs,
// such as a ring buffer's older and newer halves. Either run may be empty.
struct ChartRows
{
    std::span<const record::TickRow> first;
    std::span<const record::TickRow> second;

    std::size_t size() const { return first.size() + second.size(); }
    bool empty() const { return size() == 0; }
    // Row i of the whole sequence (first's rows, then second's); i < size().
    const record::TickRow &operator[](std::size_t i) const
    {
        return i < first.size() ? first[i] : second[i - first.size()];
    }
    // The index of the first row whose elapsed is >= seconds (size() when none),
    // by binary search.
    std::size_t lowerBound(double seconds) const;
    // The index of the first row whose elapsed is > seconds (size() when none).
    std::size_t upperBound(double seconds) const;
};

// What to show and how.
struct ChartView
{
    // The elapsed seconds shown. NaN (either): that end fits the rows (the
    // first row's elapsed, the last row's). A span of zero or less is widened
    // around its middle so the chart stays drawable.
    double from = std::numeric_limits<double>::quiet_NaN();
    double to = std::numeric_limits<double>::quiet_NaN();
    // The third panel; false when the thermometer is not used.
    bool showTemperature = true;
    // Shown above the panels, e.g. the unit's identity and the start time.
    QString title;
};

// Paints the whole chart (title, panels, axes, lines) into area on painter.
// Leaves the painter's state as it found it. No rows: the frame, the labels
// and a note that there is nothing to show.
void PaintChart(
    QPainter &painter, const QRectF &area, const ChartRows &rows, const ChartView &view);

// Writes the chart to path as SVG or PNG, chosen by the file's extension
// (".svg", ".png", case-insensitive), size in pixels (SVG: its view box).
// Returns false with a one-line reason in *error (when error is not null) for
// another extension, an empty size or a file that cannot be written.
bool SaveChart(
    const QString &path, QSize size, const ChartRows &rows, const ChartView &view, QString *error);

} // namespace veltar::plot
