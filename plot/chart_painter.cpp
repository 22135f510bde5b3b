#include "chart_painter.h"

#include "axis_format.h"
#include "chart_style.h"
#include "chart_texts.h"
#include "ticks.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Column counts beyond this buy nothing but time.
constexpr int MaxColumns = 1 << 15;

// The grid of a span on `columns` columns; on the lattice of
// `columnSeconds` where the span's ends are whole multiples of it that many
// columns apart (a view made for another size is not).
ColumnGrid GridFor(const TimeSpan &span, int columns, double columnSeconds)
{
    ColumnGrid grid {span.from, span.to, columns};
    if (!(columnSeconds > 0) || !std::isfinite(columnSeconds))
        return grid;
    const double origin = std::round(span.from / columnSeconds);
    const double slack = columnSeconds * 1e-6;
    if (std::fabs(origin * columnSeconds - span.from) <= slack
        && std::fabs((origin + columns) * columnSeconds - span.to) <= slack) {
        grid.step = columnSeconds;
        grid.origin = static_cast<long long>(origin);
    }
    return grid;
}

} // namespace

int ChartColumns(double plotWidth, double ratio)
{
    return std::clamp(static_cast<int>(std::ceil(plotWidth * ratio)), 1, MaxColumns);
}

ChartPainter::ChartPainter(QPainter &painter, const QRectF &area, const ChartView &view)
    : painter_(painter)
    , area_(area)
    , view_(view)
    , font_(ChartFont(painter.font(), area))
{
    metrics_ = std::make_unique<QFontMetricsF>(font_, painter.device());
}

void ChartPainter::Paint(const ChartData &data)
{
    const ChartScene scene = Plan(data);
    PaintStill(scene);
    PaintMoving(scene);
}

ChartScene ChartPainter::Plan(const ChartData &data) const
{
    ChartScene scene;
    scene.panels = PanelsOf(view_);
    scene.layout = LayoutFor(area_, *metrics_, scene.panels.size());

    const TimeSpan span = ResolveTimeSpan(data, view_);
    scene.grid = GridFor(
        span, ChartColumns(scene.layout.panels.front().plot.width(), Ratio()), view_.columnSeconds);
    scene.envelopes = data.Decimate(scene.grid);

    for (std::size_t i = 0; i < scene.panels.size(); ++i) {
        const Envelope &envelope
            = scene.envelopes[static_cast<std::size_t>(scene.panels[i].quantity)];
        scene.axes.push_back(FitValueAxis(envelope.low, envelope.high, scene.panels[i].minSpan,
            ValueTickCount(scene.layout.panels[i].plot.height(), metrics_->height()),
            scene.panels[i].kind));
    }
    const QRectF plot = scene.layout.panels.back().plot;
    const double labelWidth = metrics_->horizontalAdvance(QStringLiteral("00:00:00.0"));
    const double step = RoundTimeStep(
        span.to - span.from, TimeTickCount(plot.width(), labelWidth, metrics_->height()));
    scene.timeTicks = TicksWithin(span.from, span.to, step);
    scene.timeFormat = TimeFormatFor(span.from, span.to, step);
    return scene;
}

double ChartPainter::Ratio() const
{
    return painter_.device() ? painter_.device()->devicePixelRatioF() : 1.0;
}

StillKey ChartPainter::KeyOf(const ChartScene &scene) const
{
    return {area_, font_, view_.title, scene.axes, scene.timeFormat};
}

void ChartPainter::SetUp()
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setFont(font_);
}

// The background, the title, each panel's background, horizontal grid lines,
// value labels and caption, and the time axis title.
void ChartPainter::PaintStill(const ChartScene &scene)
{
    SetUp();
    painter_.fillRect(area_, style::Background());
    painter_.setPen(style::Text());
    painter_.drawText(scene.layout.timeTitle, Qt::AlignHCenter | Qt::AlignTop,
        texts::AxisTitle(texts::ElapsedTime(), TimeUnit(scene.timeFormat)));
    for (std::size_t i = 0; i < scene.panels.size(); ++i)
        PaintStillPanel(scene.panels[i], scene.layout.panels[i], scene.axes[i]);
    PaintTitle(scene.layout);
}

// The time labels, and each panel's vertical grid lines, line and frame.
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

double ChartPainter::XOf(double seconds, const QRectF &plot, const ColumnGrid &grid) const
{
    return plot.left() + (seconds - grid.from) / (grid.to - grid.from) * plot.width();
}

void ChartPainter::PaintTimeLabels(const ChartScene &scene)
{
    const QRectF plot = scene.layout.panels.back().plot;
    const QRectF &labels = scene.layout.timeLabels;
    const double labelWidth = metrics_->horizontalAdvance(QStringLiteral("00:00:00.0"));
    painter_.setPen(style::Text());
    for (const double tick : scene.timeTicks) {
        const double x = XOf(tick, plot, scene.grid);
        const QRectF box(x - labelWidth, labels.top(), 2 * labelWidth, labels.height());
        painter_.drawText(box, Qt::AlignHCenter | Qt::AlignTop, FormatTime(tick, scene.timeFormat));
    }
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
    PaintValueLabels(plot, axis);
    PaintCaption(panel, frame.caption, axis);
}

void ChartPainter::PaintMovingPanel(
    const ChartScene &scene, std::size_t index, const TraceLayer *line)
{
    const PanelSetup &panel = scene.panels[index];
    const QRectF &plot = scene.layout.panels[index].plot;
    QVector<QLineF> lines;
    for (const double tick : scene.timeTicks) {
        const double x = XOf(tick, plot, scene.grid);
        lines.append(QLineF(x, plot.top(), x, plot.bottom()));
    }
    painter_.setPen(QPen(style::Grid(), 0));
    painter_.drawLines(lines);
    const Envelope &envelope = scene.envelopes[static_cast<std::size_t>(panel.quantity)];
    if (envelope.HasData() && line != nullptr && !line->Empty()) {
        painter_.save();
        painter_.setClipRect(plot, Qt::IntersectClip);
        line->Draw(painter_);
        painter_.restore();
    } else if (envelope.HasData()) {
        PaintLine(panel.color, plot, envelope, scene.grid, scene.axes[index]);
    } else
        PaintNote(plot, texts::NoData());
    painter_.setPen(QPen(style::Frame(), 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(plot);
}

void ChartPainter::PaintValueLabels(const QRectF &plot, const ValueAxis &axis)
{
    painter_.setPen(style::Text());
    const double height = metrics_->height();
    const double right = plot.left() - height * 0.4;
    for (const double tick : axis.ticks) {
        const double y = axis.YOf(tick, plot.top(), plot.bottom());
        const QRectF box(area_.left(), y - height, right - area_.left(), 2 * height);
        painter_.drawText(box, Qt::AlignRight | Qt::AlignVCenter, FormatTick(tick, axis.format));
    }
}

void ChartPainter::PaintCaption(
    const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis)
{
    const QString text = axis.format.offsetText.isEmpty()
        ? texts::AxisTitle(panel.name, axis.format.unit)
        : texts::AxisTitleWithOffset(panel.name, axis.format.unit, axis.format.offsetText);
    // A swatch of the line's colour before the text.
    const double swatch = metrics_->height() * 0.8;
    const double middle = caption.center().y();
    painter_.setPen(QPen(panel.color, std::max(2.0, metrics_->height() / 7)));
    painter_.drawLine(QPointF(caption.left(), middle), QPointF(caption.left() + swatch, middle));
    painter_.setPen(style::Text());
    const QRectF textBox = caption.adjusted(swatch * 1.4, 0, 0, 0);
    painter_.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
        metrics_->elidedText(text, Qt::ElideRight, textBox.width()));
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
    painter_.drawText(plot, Qt::AlignCenter, text);
}

void ChartPainter::PaintTitle(const ChartLayout &layout)
{
    QFont bold = font_;
    bold.setBold(true);
    bold.setPixelSize(font_.pixelSize() + 1);
    painter_.setFont(bold);
    painter_.setPen(style::Text());
    const QFontMetricsF metrics(bold, painter_.device());
    painter_.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(view_.title, Qt::ElideRight, layout.title.width()));
    painter_.setFont(font_);
}

} // namespace veltar::plot
