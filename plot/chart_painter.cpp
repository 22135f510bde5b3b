#include "chart_painter.h"

#include "axis_format.h"
#include "chart_style.h"
#include "chart_texts.h"
#include "laid_text.h"
#include "ticks.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

ChartPainter::ChartPainter(QPainter &painter, const QRectF &area, const ChartView &view)
    : painter_(painter)
    , planner_(painter.font(), painter.device(), area, view)
    , area_(area)
    , view_(view)
    , font_(planner_.Font())
{ }

void ChartPainter::Paint(const ChartData &data)
{
    const ChartScene scene = Plan(data);
    PaintStill(scene);
    PaintMoving(scene);
}

ChartScene ChartPainter::Plan(const ChartData &data) const
{
    return planner_.Plan(data);
}

double ChartPainter::Ratio() const
{
    return planner_.Ratio();
}

StillKey ChartPainter::KeyOf(const ChartScene &scene) const
{
    return planner_.KeyOf(scene);
}

void ChartPainter::SetUp()
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setFont(font_);
}

// The background, the title, each panel's background, horizontal grid lines,
// frame (on a raster device), value labels and caption, and the time axis
// title.
void ChartPainter::PaintStill(const ChartScene &scene)
{
    SetUp();
    painter_.fillRect(area_, style::Background());
    painter_.setPen(style::Text());
    const double line = LineHeight();
    if (Exposed(scene.layout.timeTitle.adjusted(0, -2, 0, line)))
        DrawLaidText(painter_, scene.layout.timeTitle, Qt::AlignHCenter | Qt::AlignTop,
            texts::AxisTitle(texts::ElapsedTime(), TimeUnit(scene.timeFormat)));
    for (std::size_t i = 0; i < scene.panels.size(); ++i) {
        if (Exposed(PanelRows(scene.layout.panels[i], area_, line)))
            PaintStillPanel(scene.panels[i], scene.layout.panels[i], scene.axes[i]);
    }
    if (Exposed(TitleRows(scene.layout, area_)))
        PaintTitle(scene.layout);
}

QRectF ChartPainter::PanelRows(const PanelFrame &frame, const QRectF &area, double line)
{
    // From the caption to the value label of the plot's bottom.
    const double top = std::min(frame.caption.top(), frame.plot.top() - line) - 2;
    const double bottom = frame.plot.bottom() + line + 2;
    return QRectF(area.left(), top, area.width(), bottom - top);
}

QRectF ChartPainter::TitleRows(const ChartLayout &layout, const QRectF &area)
{
    return QRectF(area.left(), layout.title.top() - 2, area.width(), layout.title.height() + 4);
}

// Whether anything painted within `rows` can be seen: all of it where the
// whole picture is painted.
bool ChartPainter::Exposed(const QRectF &rows) const
{
    const QRect pixels = QRectF(area_.left(), rows.top(), area_.width(), rows.height())
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    return !exposed_ || exposed_->intersects(pixels);
}

// The time labels, and each panel's vertical grid lines and line (and its
// frame where the still part does not hold it).
void ChartPainter::PaintMoving(const ChartScene &scene)
{
    SetUp();
    PaintTimeLabels(scene);
    for (std::size_t i = 0; i < scene.panels.size(); ++i)
        PaintMovingPanel(scene, i, nullptr);
}

void ChartPainter::PaintMoving(const ChartScene &scene, const std::vector<TraceLayer> &lines)
{
    SetUp();
    PaintTimeLabels(scene);
    for (std::size_t i = 0; i < scene.panels.size(); ++i)
        PaintMovingPanel(scene, i, i < lines.size() ? &lines[i] : nullptr);
}

// Where a time tick's grid line and label go. On a lattice drawn through
// layers the line goes through the middle of the pixel column the tick falls
// in, where the layer lays that column: a picture moved on by whole columns
// has its grid lines moved with it, pixel for pixel.
double ChartPainter::XOf(double seconds, const QRectF &plot, const ColumnGrid &grid) const
{
    if (grid.step > 0 && TraceLayer::Suits(painter_)) {
        const double column = std::floor(seconds / grid.step) - static_cast<double>(grid.origin);
        return LayerEdge(plot.left(), Ratio()) + (column + 0.5) / Ratio();
    }
    return plot.left() + (seconds - grid.from) / (grid.to - grid.from) * plot.width();
}

void ChartPainter::PaintTimeLabels(const ChartScene &scene)
{
    const QRectF plot = scene.layout.panels.back().plot;
    const QRectF &labels = scene.layout.timeLabels;
    const double labelWidth = planner_.TextWidths().timeLabel;
    painter_.setPen(style::Text());
    const double height = LineHeight() + 4;
    for (const double tick : scene.timeTicks) {
        const double x = XOf(tick, plot, scene.grid);
        // No time label is three times as wide as the room it is given.
        const QRectF room(x - 1.5 * labelWidth, labels.top() - 2, 3 * labelWidth, height);
        if (exposed_ && !exposed_->intersects(room.toAlignedRect()))
            continue;
        const QString text = FormatTime(tick, scene.timeFormat);
        if (exposed_) {
            // Wider than the text, whose characters are none wider than
            // that: measuring the text costs as much as painting it.
            const double half
                = static_cast<double>(text.size()) * planner_.TextWidths().timeCharacter / 2 + 2;
            const QRectF inked(x - half, labels.top() - 2, 2 * half, height);
            if (!exposed_->intersects(inked.toAlignedRect()))
                continue;
        }
        const QRectF box(x - labelWidth, labels.top(), 2 * labelWidth, labels.height());
        DrawLaidText(painter_, box, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void ChartPainter::Expose(const QRegion &region)
{
    exposed_ = region;
}

void ChartPainter::PaintStillPanel(
    const PanelSetup &panel, const PanelFrame &frame, const ValueAxis &axis)
{
    const QRectF &plot = frame.plot;
    painter_.fillRect(plot, style::PlotBackground());
    QVector<QLineF> lines;
    for (const double tick : axis.ticks) {
        const double y = axis.YOf(tick, plot.top(), plot.bottom());
        lines.append(QLineF(plot.left(), y, plot.right(), y));
    }
    painter_.setPen(QPen(style::Grid(), 0));
    painter_.drawLines(lines);
    if (TraceLayer::Suits(painter_))
        PaintFrame(plot);
    PaintValueLabels(plot, axis);
    PaintCaption(panel, frame.caption, axis);
}

// Where the moving part of a plot is painted. On a raster device the still
// part holds the frames and the moving part stays inside them, off the
// pixels a frame's line touches, so that no frame is painted again over a
// new picture; elsewhere the frames go over the moving part, which fills
// the plot.
QRectF ChartPainter::InsideFrame(const QRectF &plot) const
{
    if (!TraceLayer::Suits(painter_))
        return plot;
    const double ratio = Ratio();
    const QPointF topLeft(
        std::ceil(plot.left() * ratio + 0.5), std::ceil(plot.top() * ratio + 0.5));
    const QPointF bottomRight(
        std::floor(plot.right() * ratio - 0.5), std::floor(plot.bottom() * ratio - 0.5));
    if (!(bottomRight.x() > topLeft.x()) || !(bottomRight.y() > topLeft.y()))
        return {};
    return QRectF(topLeft / ratio, bottomRight / ratio);
}

void ChartPainter::PaintMovingPanel(
    const ChartScene &scene, std::size_t index, const TraceLayer *line)
{
    const PanelSetup &panel = scene.panels[index];
    const QRectF &plot = scene.layout.panels[index].plot;
    if (exposed_ && !exposed_->intersects(plot.adjusted(-2, -2, 2, 2).toAlignedRect()))
        return;
    const QRectF inside = InsideFrame(plot);
    painter_.save();
    painter_.setClipRect(inside, Qt::IntersectClip);
    PaintTimeGrid(scene, plot, inside);
    const Envelope &envelope = scene.envelopes[static_cast<std::size_t>(panel.quantity)];
    if (envelope.HasData() && line != nullptr && !line->Empty())
        line->Draw(painter_, exposed_ ? &*exposed_ : nullptr);
    else if (envelope.HasData())
        PaintLine(panel.color, plot, envelope, scene.grid, scene.axes[index]);
    else
        PaintNote(plot, texts::NoData());
    painter_.restore();
    if (!TraceLayer::Suits(painter_))
        PaintFrame(plot);
}

// The vertical grid lines of a plot. Where they lie in the middle of pixel
// columns (a lattice on a raster device), they are those columns filled,
// the same pixels as stroking them and far cheaper.
void ChartPainter::PaintTimeGrid(const ChartScene &scene, const QRectF &plot, const QRectF &inside)
{
    // Lines wholly out of what will be seen are left out: the region's
    // parts, not its bounds, which a new title stretches across the chart.
    const auto unseen = [&](double x) {
        return exposed_
            && !exposed_->intersects(
                QRectF(x - 2, inside.top(), 5, inside.height()).toAlignedRect());
    };
    if (scene.grid.step > 0 && TraceLayer::Suits(painter_)) {
        const double half = 0.5 / Ratio();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        for (const double tick : scene.timeTicks) {
            const double x = XOf(tick, plot, scene.grid);
            if (unseen(x))
                continue;
            painter_.fillRect(
                QRectF(x - half, inside.top(), 2 * half, inside.height()), style::Grid());
        }
        painter_.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    QVector<QLineF> lines;
    for (const double tick : scene.timeTicks) {
        const double x = XOf(tick, plot, scene.grid);
        if (!unseen(x))
            lines.append(QLineF(x, plot.top(), x, plot.bottom()));
    }
    painter_.setPen(QPen(style::Grid(), 0));
    painter_.drawLines(lines);
}

void ChartPainter::PaintFrame(const QRectF &plot)
{
    painter_.setPen(QPen(style::Frame(), 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(plot);
}

void ChartPainter::PaintValueLabels(const QRectF &plot, const ValueAxis &axis)
{
    painter_.setPen(style::Text());
    const double height = LineHeight();
    const double right = plot.left() - height * 0.4;
    for (const double tick : axis.ticks) {
        const double y = axis.YOf(tick, plot.top(), plot.bottom());
        const QRectF box(area_.left(), y - height, right - area_.left(), 2 * height);
        DrawLaidText(
            painter_, box, Qt::AlignRight | Qt::AlignVCenter, FormatTick(tick, axis.format));
    }
}

void ChartPainter::PaintCaption(
    const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis)
{
    const QString text = axis.format.offsetText.isEmpty()
        ? texts::AxisTitle(panel.name, axis.format.unit)
        : texts::AxisTitleWithOffset(panel.name, axis.format.unit, axis.format.offsetText);
    // A swatch of the line's colour before the text.
    const double swatch = LineHeight() * 0.8;
    const double middle = caption.center().y();
    painter_.setPen(QPen(panel.color, std::max(2.0, LineHeight() / 7)));
    painter_.drawLine(QPointF(caption.left(), middle), QPointF(caption.left() + swatch, middle));
    painter_.setPen(style::Text());
    const QRectF textBox = caption.adjusted(swatch * 1.4, 0, 0, 0);
    DrawLaidText(painter_, textBox, Qt::AlignLeft | Qt::AlignVCenter, text, Qt::ElideRight);
}

// On a raster device the line goes through a layer, one pixel a column, as
// a chart on screen keeps it. Elsewhere a line whose columns hold many
// samples each is a band of vertical strokes: filled as spans without
// antialiasing, it looks the same and costs far less than stroking it. A
// sparse line keeps its antialiased polyline.
void ChartPainter::PaintLine(const QColor &color, const QRectF &plot, const Envelope &envelope,
    const ColumnGrid &grid, const ValueAxis &axis)
{
    painter_.save();
    painter_.setClipRect(plot, Qt::IntersectClip);
    if (TraceLayer::Suits(painter_)) {
        TraceLayer layer;
        layer.Paint(envelope, grid, plot, axis, color, Ratio());
        layer.Draw(painter_);
        painter_.restore();
        return;
    }
    painter_.setPen(QPen(color, 0)); // cosmetic: one device pixel at any scale
    painter_.setBrush(color);
    if (IsDense(envelope, grid))
        PaintSpans(MakeTraceSpans(envelope, grid, plot, axis), grid, plot);
    else
        PaintTrace(MakeTracePath(envelope, grid, plot, axis));
    painter_.restore();
}

void ChartPainter::PaintTrace(const TracePath &path)
{
    for (const QPolygonF &line : path.lines)
        painter_.drawPolyline(line);
    PaintDots(path.dots);
}

// Where no layer takes the line (an SVG, a painter turned or stretched),
// the spans go in as rectangles.
void ChartPainter::PaintSpans(const TraceSpans &spans, const ColumnGrid &grid, const QRectF &plot)
{
    painter_.drawLines(spans.joins);
    const QPen pen = painter_.pen();
    painter_.setPen(Qt::NoPen);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.drawRects(SpanRects(spans.spans, grid, plot));
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(pen);
    PaintDots(spans.dots);
}

void ChartPainter::PaintDots(const QPolygonF &dots)
{
    PaintTraceDots(painter_, dots);
}

void ChartPainter::PaintNote(const QRectF &plot, const QString &text)
{
    painter_.setPen(style::Note());
    DrawLaidText(painter_, plot, Qt::AlignCenter, text);
}

void ChartPainter::PaintTitle(const ChartLayout &layout)
{
    QFont bold = font_;
    bold.setBold(true);
    bold.setPixelSize(font_.pixelSize() + 1);
    painter_.setFont(bold);
    painter_.setPen(style::Text());
    titleBox_ = DrawLaidText(
        painter_, layout.title, Qt::AlignLeft | Qt::AlignVCenter, view_.title, Qt::ElideRight);
    painter_.setFont(font_);
}

} // namespace veltar::plot
