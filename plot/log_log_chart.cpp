/*
 * Maps positive, finite points onto axes that span whole decades and paints a log-log chart with
 * QPainter in two layers: a still part (background, titles, grid with decade labels, or a no-data
 * note) and a moving part (series lines, marks, legend, plot frame). FrameOf works out the font,
 * plot rectangle and decades the same way for both parts, so painting the still part and then the
 * moving part gives the whole chart. KeyOfLogLogChart reduces what the moving part shows to
 * whole-pixel points, and ChangedPixels compares two keys to find what to repaint. SaveLogLogChart
 * paints into an SVG generator or an image, buffers the bytes and writes them through QSaveFile.
 */
#include "log_log_chart.h"

#include "chart_style.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace veltar::plot {

namespace {

// A series' line and the marks on its points.
constexpr double LineWidth = 1.6;
constexpr double MarkRadius = 2.5;
// How far from its point, taken at a whole pixel, a mark or the end of a
// line may cover a pixel: the mark, half its pen, the rounding of the point
// and a pixel for the rasterizer.
constexpr int Reach = 5;

// Log axes need both coordinates above zero, and isfinite rejects NaN and infinities; a rejected
// point is left out and breaks its series' line.
bool Usable(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() > 0 && p.y() > 0;
}

// Where a value falls on an axis of whole decades, 0 at `from`, 1 at `to`.
double Fraction(double value, const DecadeSpan &span)
{
    // For example, with a span from -1 to 2, the value 10 gives (1 + 1) / 3 = 2/3. A value outside
    // the span lands outside [0, 1].
    return (std::log10(value) - span.from) / (span.to - span.from);
}

// The decades of both axes and the plot rectangle in pixels. Map turns y upward, so larger values
// sit higher.
struct Axes
{
    DecadeSpan x;
    DecadeSpan y;
    QRectF plot;

    QPointF Map(const QPointF &p) const
    {
        // For example, with plot left 50, width 300 and fraction 2/3, x is 50 + 200 = 250.
        return {plot.left() + Fraction(p.x(), x) * plot.width(),
            plot.bottom() - Fraction(p.y(), y) * plot.height()};
    }
};

void PaintGrid(QPainter &painter, const Axes &axes, const QFontMetricsF &metrics)
{
    // The first pass draws vertical lines for the x axis, and the second pass draws horizontal
    // lines for the y axis.
    for (const bool vertical : {true, false}) {
        const DecadeSpan &span = vertical ? axes.x : axes.y;
        for (int e = span.from; e <= span.to; ++e) {
            // Each decade below the top gets lines at 1 to 9 times 10^e, and the top decade gets
            // only its 1. For example, a span from 0 to 2 gives 1…9, 10…90 and 100, which is 19
            // lines.
            for (int m = 1; m <= (e < span.to ? 9 : 1); ++m) {
                const double value = m * std::pow(10.0, e);
                const double f = Fraction(value, span);
                // Decade lines are darker and thicker than the 2 to 9 lines between them.
                painter.setPen(
                    m == 1 ? QPen(style::Grid().darker(115), 0.8) : QPen(style::Grid(), 0.5));
                if (vertical) {
                    const double px = axes.plot.left() + f * axes.plot.width();
                    painter.drawLine(QPointF(px, axes.plot.top()), QPointF(px, axes.plot.bottom()));
                } else {
                    const double py = axes.plot.bottom() - f * axes.plot.height();
                    painter.drawLine(QPointF(axes.plot.left(), py), QPointF(axes.plot.right(), py));
                }
                if (m != 1)
                    continue;
                painter.setPen(style::Text());
                const QString label = DecadeLabel(e);
                if (vertical) {
                    const double px = axes.plot.left() + f * axes.plot.width();
                    // An 80-pixel box centred on the line, 2 pixels below the plot.
                    painter.drawText(QRectF(px - 40, axes.plot.bottom() + 2, 80, metrics.height()),
                        Qt::AlignHCenter | Qt::AlignTop, label);
                } else {
                    const double py = axes.plot.bottom() - f * axes.plot.height();
                    // The box ends 6 pixels left of the plot, and the label is right-aligned and
                    // centred on the line.
                    painter.drawText(QRectF(axes.plot.left() - 86, py - metrics.height() / 2, 80,
                                         metrics.height()),
                        Qt::AlignRight | Qt::AlignVCenter, label);
                }
            }
        }
    }
}

void PaintSeries(QPainter &painter, const Axes &axes, const std::vector<LogLogSeries> &series,
    const QRegion *exposed)
{
    painter.save();
    // The clip is the plot grown by 4 pixels, so a mark on a point at the plot's edge (radius 2.5
    // plus half its pen) is not cut off.
    painter.setClipRect(axes.plot.adjusted(-4, -4, 4, 4));
    for (const LogLogSeries &s : series) {
        QPainterPath path;
        // `open` says whether the path has a subpath to extend. An unusable point clears it, so
        // the next usable point starts a new subpath with moveTo instead of joining across the
        // gap.
        bool open = false;
        for (const QPointF &p : s.points) {
            if (!Usable(p)) {
                open = false;
                continue;
            }
            const QPointF at = axes.Map(p);
            if (open)
                path.lineTo(at);
            else
                path.moveTo(at);
            open = true;
        }
        painter.setPen(QPen(s.color, LineWidth));
        // Without a brush the path is stroked only. The series colour then fills the marks, which
        // the pen also outlines.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(s.color);
        for (const QPointF &p : s.points) {
            if (!Usable(p))
                continue;
            const QPointF at = axes.Map(p);
            // A mark the exposed part does not reach would be clipped away whole.
            if (exposed != nullptr
                && !exposed->intersects(
                    QRect(at.toPoint(), at.toPoint()).adjusted(-Reach, -Reach, Reach, Reach)))
                continue;
            painter.drawEllipse(at, MarkRadius, MarkRadius);
        }
    }
    painter.restore();
}

void PaintLegend(QPainter &painter, const Axes &axes, const std::vector<LogLogSeries> &series,
    const QFontMetricsF &metrics)
{
    // Names stack down from 6 pixels below the plot's top. A series with an empty name is skipped
    // and takes no row.
    double y = axes.plot.top() + 6;
    for (const LogLogSeries &s : series) {
        if (s.name.isEmpty())
            continue;
        const double width = metrics.horizontalAdvance(s.name);
        // The text starts 24 pixels after the 18-pixel sample line, so it ends 6 pixels short of
        // the plot's right edge.
        const double x = axes.plot.right() - width - 30;
        painter.setPen(QPen(s.color, 2));
        painter.drawLine(
            QPointF(x, y + metrics.height() / 2), QPointF(x + 18, y + metrics.height() / 2));
        painter.setPen(style::Text());
        painter.drawText(QPointF(x + 24, y + metrics.ascent()), s.name);
        y += metrics.height() + 2;
    }
}

// The decades of every usable point; none when there is none.
bool SpanOf(const std::vector<LogLogSeries> &series, Axes &axes)
{
    // The lows start at infinity and the highs at 0. With no usable point, xh stays 0 and the
    // check below fails.
    double xl = std::numeric_limits<double>::infinity(), xh = 0;
    double yl = std::numeric_limits<double>::infinity(), yh = 0;
    for (const LogLogSeries &s : series)
        for (const QPointF &p : s.points)
            if (Usable(p)) {
                xl = std::min(xl, p.x());
                xh = std::max(xh, p.x());
                yl = std::min(yl, p.y());
                yh = std::max(yh, p.y());
            }
    // Both ranges are filled from the same points, so checking xh is enough for both.
    if (!(xh > 0))
        return false;
    axes.x = DecadesOf(xl, xh);
    axes.y = DecadesOf(yl, yh);
    return true;
}

// The painter's font at the size the chart's area gives.
QFont ChartFontFor(QFont font, const QRectF &area)
{
    // The pixel size follows the shorter side of the area, so the key and both painted parts get
    // the same font.
    font.setPixelSize(style::FontPixelSize(std::min(area.width(), area.height())));
    return font;
}

// The plot inside the area: room for the value labels and the title on the
// left and above, for the time labels and the axis title below.
QRectF PlotAreaOf(const QRectF &area, double line, const LogLogView &view)
{
    // Margins are in text lines: 4.5 on the left, 1 or 2.2 on top, 1 on the right and 3 below.
    // With a line of 16, these are 72, 16 or 35.2, 16 and 48.
    return area.adjusted(line * 4.5, line * (view.title.isEmpty() ? 1 : 2.2), -line, -line * 3);
}

} // namespace

DecadeSpan DecadesOf(double low, double high)
{
    DecadeSpan span;
    // The 1e-9 keeps an exact power of ten on its own decade despite log10's rounding. For
    // example, 0.05 to 300 gives from -2 and to 3.
    span.from = static_cast<int>(std::floor(std::log10(low) + 1e-9));
    span.to = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
    // Values inside one decade, such as low and high both 10, give from 1 and to 1. They are
    // widened to 1…2.
    if (span.to <= span.from)
        span.to = span.from + 1;
    return span;
}

QString DecadeLabel(int exponent)
{
    // Outside -3…4 the label uses exponent form, so -5 gives "1e-5".
    if (exponent < -3 || exponent > 4)
        return QStringLiteral("1e%1").arg(exponent);
    if (exponent >= 0)
        return QString::number(static_cast<int>(std::lround(std::pow(10.0, exponent))));
    // Exponent -2 gives "0." followed by one '0' and then "1", which is "0.01".
    return QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + QLatin1Char('1');
}

LogLogKey KeyOfLogLogChart(const QFont &font, const QPaintDevice *device, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view)
{
    LogLogKey key;
    key.area = area;
    Axes axes;
    // The font and plot come from the given font and device, the same way FrameOf gets them from a
    // painter. With no usable point, the key holds only the area and the default decades.
    const QFontMetricsF metrics(ChartFontFor(font, area), device);
    axes.plot = PlotAreaOf(area, metrics.height(), view);
    if (!SpanOf(series, axes))
        return key;
    key.x = axes.x;
    key.y = axes.y;
    for (const LogLogSeries &s : series) {
        key.names.push_back(s.name);
        key.colors.push_back(s.color.rgba());
        // A point left out breaks the line: it stays in the key as a gap.
        for (const QPointF &p : s.points)
            key.points.push_back(Usable(p) ? axes.Map(p).toPoint() : QPoint(INT_MIN, INT_MIN));
        // The INT_MAX mark closes each series, so ChangedPixels can split the flat list of points
        // back into series.
        key.points.push_back(QPoint(INT_MAX, INT_MAX));
    }
    return key;
}

namespace {

bool Gap(const QPoint &p)
{
    return p.x() == INT_MIN;
}

bool SeriesEnd(const QPoint &p)
{
    return p.x() == INT_MAX;
}

// A series' points in a key: from `begin` up to its end mark.
struct KeySeries
{
    // At gives nullopt past the series' end, so a point present in only one of two keys never
    // compares equal.
    const std::vector<QPoint> &points;
    std::size_t begin;
    std::size_t end;

    std::optional<QPoint> At(std::size_t i) const
    {
        return begin + i < end ? std::optional<QPoint>(points[begin + i]) : std::nullopt;
    }
};

KeySeries NextSeries(const std::vector<QPoint> &points, std::size_t begin)
{
    std::size_t end = begin;
    // Scans up to the series' end mark, or to the end of the list if there is no mark.
    while (end < points.size() && !SeriesEnd(points[end]))
        ++end;
    return {points, begin, end};
}

// The pixels point i of a series and its lines to its neighbours cover.
void AddAround(QRegion &region, const KeySeries &series, std::size_t i)
{
    // Covers point i's own box grown by Reach. For each neighbour that is not a gap, it also
    // covers the box spanning both points, grown by Reach, which holds the line segment between
    // them.
    const std::optional<QPoint> point = series.At(i);
    if (!point || Gap(*point))
        return;
    const auto add = [&](const QPoint &a, const QPoint &b) {
        region += QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                      .adjusted(-Reach, -Reach, Reach, Reach);
    };
    add(*point, *point);
    for (const std::optional<QPoint> &next :
        {i > 0 ? series.At(i - 1) : std::nullopt, series.At(i + 1)}) {
        if (next && !Gap(*next))
            add(*point, *next);
    }
}

} // namespace

QRegion ChangedPixels(const LogLogKey &before, const LogLogKey &after)
{
    if (before == after)
        return {};
    // A change in area, decades or legend, or a key with no points, repaints both whole areas.
    if (before.area != after.area || before.x != after.x || before.y != after.y
        || before.names != after.names || before.colors != after.colors || before.points.empty()
        || after.points.empty())
        return QRegion(after.area.toAlignedRect()) + QRegion(before.area.toAlignedRect());
    QRegion changed;
    std::size_t beginBefore = 0;
    std::size_t beginAfter = 0;
    // The names match here, so both keys hold the same number of series and are walked in pairs.
    while (beginBefore < before.points.size() && beginAfter < after.points.size()) {
        const KeySeries was = NextSeries(before.points, beginBefore);
        const KeySeries is = NextSeries(after.points, beginAfter);
        // Taking the longer series means points added or removed at the end are compared against
        // nullopt and counted as changed.
        const std::size_t count = std::max(was.end - was.begin, is.end - is.begin);
        for (std::size_t i = 0; i < count; ++i) {
            if (was.At(i) == is.At(i))
                continue;
            // Both the old and the new surroundings are added, so the old line is painted over and
            // the new one is painted in.
            AddAround(changed, was, i);
            AddAround(changed, is, i);
        }
        // The +1 steps past the end mark to the next series.
        beginBefore = was.end + 1;
        beginAfter = is.end + 1;
    }
    return changed;
}

void PaintLogLogChart(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view)
{
    // The moving part goes over the still one, so the lines and marks cover the grid.
    PaintLogLogStill(painter, area, series, view);
    PaintLogLogMoving(painter, area, series, view);
}

namespace {

// Where both parts of a chart go: its font, the plot and the decades.
struct ChartFrame
{
    QFont font;
    Axes axes;
    bool any = false; // a usable point to plot
};

ChartFrame FrameOf(const QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view)
{
    // The font and decades come from the painter's font and device, so the still and moving parts
    // compute the same frame.
    ChartFrame frame {ChartFontFor(painter.font(), area), {}, false};
    const QFontMetricsF metrics(frame.font, painter.device());
    frame.axes.plot = PlotAreaOf(area, metrics.height(), view);
    frame.any = SpanOf(series, frame.axes);
    return frame;
}

} // namespace

void PaintLogLogStill(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view)
{
    // Saving here and restoring at the end gives the caller back its font, pen and transform.
    painter.save();
    const ChartFrame frame = FrameOf(painter, area, series, view);
    const Axes &axes = frame.axes;
    painter.setFont(frame.font);
    const QFontMetricsF metrics(frame.font, painter.device());
    painter.fillRect(area, style::Background());
    const double line = metrics.height();
    painter.setPen(style::Text());
    // Each text is cut short with an ellipsis where the plot is too narrow
    // for it, rather than running past the widget's edge.
    const auto fitted = [&metrics](const QString &text, double width) {
        return metrics.elidedText(text, Qt::ElideRight, width);
    };
    if (!view.title.isEmpty())
        painter.drawText(QRectF(area.left(), area.top() + 4, area.width(), line),
            Qt::AlignHCenter | Qt::AlignTop, fitted(view.title, area.width()));
    // Centred under the plot while it fits there, else under the whole area.
    const bool underPlot = metrics.horizontalAdvance(view.xTitle) <= axes.plot.width();
    const QRectF xTitle = underPlot ? axes.plot : area;
    painter.drawText(QRectF(xTitle.left(), area.bottom() - line * 1.3, xTitle.width(), line),
        Qt::AlignHCenter, fitted(view.xTitle, area.width()));
    painter.save();
    // Moves to the left edge at the plot's vertical centre and rotates so the y title reads
    // upward. The box of the plot's height is centred on 0 in the rotated coordinates.
    painter.translate(area.left() + 2, axes.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-axes.plot.height() / 2, 0, axes.plot.height(), line),
        Qt::AlignHCenter | Qt::AlignTop, fitted(view.yTitle, axes.plot.height()));
    painter.restore();
    painter.fillRect(axes.plot, style::PlotBackground());
    // The grid is drawn only when the decades come from data; otherwise the plot shows the note.
    if (frame.any) {
        PaintGrid(painter, axes, metrics);
    } else {
        painter.setPen(style::Note());
        painter.drawText(
            axes.plot, Qt::AlignCenter, fitted(QStringLiteral("Нет данных"), axes.plot.width()));
    }
    painter.restore();
}

void PaintLogLogMoving(QPainter &painter, const QRectF &area,
    const std::vector<LogLogSeries> &series, const LogLogView &view, const QRegion *exposed)
{
    painter.save();
    const ChartFrame frame = FrameOf(painter, area, series, view);
    painter.setFont(frame.font);
    if (frame.any) {
        PaintSeries(painter, frame.axes, series, exposed);
        PaintLegend(painter, frame.axes, series, QFontMetricsF(frame.font, painter.device()));
    }
    // The frame is drawn last, over the lines and marks at the plot's edge.
    painter.setPen(QPen(style::Frame(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.axes.plot);
    painter.restore();
}

Result<void> SaveLogLogChart(const QString &path, QSize size,
    const std::vector<LogLogSeries> &series, const LogLogView &view)
{
    const auto fail = [](const QString &reason) { return Fail(reason.toStdString()); };
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The chart is painted into memory first. An unknown format or an image that cannot be created
    // returns before the file is touched, and QSaveFile replaces the file only on commit.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(view.title);
        generator.setResolution(96);
        // The painter lives only in this block, so it ends and the SVG output is complete before
        // the bytes are written.
        QPainter painter(&generator);
        PaintLogLogChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), series, view);
    } else if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // The image is null when its size is empty or cannot be allocated.
        if (image.isNull())
            return fail(QStringLiteral("изображение такого размера не создать"));
        QPainter painter(&image);
        PaintLogLogChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), series, view);
        // The painter is ended before the image is saved, so all painting is finished.
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        return fail(QStringLiteral("формат по расширению не известен (нужно .svg или .png)"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("файл не записан: ") + file.errorString());
    return {};
}

} // namespace veltar::plot
