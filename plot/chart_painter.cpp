#include "chart_painter.h"

#include "axis_format.h"
#include "chart_style.h"
#include "chart_texts.h"
#include "ticks.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltar::plot {

namespace {

// Column counts beyond this buy nothing but time.
constexpr int MaxColumns = 1 << 15;

} // namespace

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
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setFont(font_);
    painter_.fillRect(area_, style::Background());

    const std::vector<PanelSetup> panels = PanelsOf(view_);
    layout_ = LayoutFor(area_, *metrics_, panels.size());

    const TimeSpan span = ResolveTimeSpan(data, view_);
    grid_.from = span.from;
    grid_.to = span.to;
    const double plotWidth = layout_.panels.front().plot.width();
    const double ratio = painter_.device() ? painter_.device()->devicePixelRatioF() : 1.0;
    grid_.columns = std::clamp(static_cast<int>(std::ceil(plotWidth * ratio)), 1, MaxColumns);
    const Envelopes envelopes = data.Decimate(grid_);

    const std::vector<double> timeTicks = PaintTimeAxis();
    for (std::size_t i = 0; i < panels.size(); ++i)
        PaintPanel(panels[i], layout_.panels[i],
            envelopes[static_cast<std::size_t>(panels[i].quantity)], timeTicks);
    PaintTitle();
}

double ChartPainter::XOf(double seconds, const QRectF &plot) const
{
    return plot.left() + (seconds - grid_.from) / (grid_.to - grid_.from) * plot.width();
}

// The time labels under the last panel and the axis title; returns the ticks.
std::vector<double> ChartPainter::PaintTimeAxis()
{
    const QRectF plot = layout_.panels.back().plot;
    const double labelWidth = metrics_->horizontalAdvance(QStringLiteral("00:00:00.0"));
    const double step = RoundTimeStep(
        grid_.to - grid_.from, TimeTickCount(plot.width(), labelWidth, metrics_->height()));
    const std::vector<double> ticks = TicksWithin(grid_.from, grid_.to, step);
    const TimeFormat format = TimeFormatFor(grid_.from, grid_.to, step);
    painter_.setPen(style::Text());
    for (const double tick : ticks) {
        const double x = XOf(tick, plot);
        const QRectF box(
            x - labelWidth, layout_.timeLabels.top(), 2 * labelWidth, layout_.timeLabels.height());
        painter_.drawText(box, Qt::AlignHCenter | Qt::AlignTop, FormatTime(tick, format));
    }
    painter_.drawText(layout_.timeTitle, Qt::AlignHCenter | Qt::AlignTop,
        texts::AxisTitle(texts::ElapsedTime(), TimeUnit(format)));
    return ticks;
}

void ChartPainter::PaintPanel(const PanelSetup &panel, const PanelFrame &frame,
    const Envelope &envelope, const std::vector<double> &timeTicks)
{
    const QRectF &plot = frame.plot;
    const ValueAxis axis = FitValueAxis(envelope.low, envelope.high, panel.minSpan,
        ValueTickCount(plot.height(), metrics_->height()), panel.kind);
    painter_.fillRect(plot, style::PlotBackground());
    PaintGrid(plot, axis, timeTicks);
    PaintValueLabels(plot, axis);
    PaintCaption(panel, frame.caption, axis);
    if (envelope.HasData())
        PaintTrace(panel.color, plot, MakeTracePath(envelope, grid_, plot, axis));
    else
        PaintNote(plot, texts::NoData());
    painter_.setPen(QPen(style::Frame(), 0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(plot);
}

void ChartPainter::PaintGrid(
    const QRectF &plot, const ValueAxis &axis, const std::vector<double> &timeTicks)
{
    QVector<QLineF> lines;
    for (const double tick : axis.ticks) {
        const double y = axis.YOf(tick, plot.top(), plot.bottom());
        lines.append(QLineF(plot.left(), y, plot.right(), y));
    }
    for (const double tick : timeTicks) {
        const double x = XOf(tick, plot);
        lines.append(QLineF(x, plot.top(), x, plot.bottom()));
    }
    painter_.setPen(QPen(style::Grid(), 0));
    painter_.drawLines(lines);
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

void ChartPainter::PaintTrace(const QColor &color, const QRectF &plot, const TracePath &path)
{
    painter_.save();
    painter_.setClipRect(plot, Qt::IntersectClip);
    QPen pen(color, 0); // cosmetic: one device pixel at any scale
    painter_.setPen(pen);
    for (const QPolygonF &line : path.lines)
        painter_.drawPolyline(line);
    if (!path.dots.isEmpty()) {
        pen.setWidthF(3);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::RoundCap);
        painter_.setPen(pen);
        painter_.drawPoints(path.dots);
    }
    painter_.restore();
}

void ChartPainter::PaintNote(const QRectF &plot, const QString &text)
{
    painter_.setPen(style::Note());
    painter_.drawText(plot, Qt::AlignCenter, text);
}

void ChartPainter::PaintTitle()
{
    QFont bold = font_;
    bold.setBold(true);
    bold.setPixelSize(font_.pixelSize() + 1);
    painter_.setFont(bold);
    painter_.setPen(style::Text());
    const QFontMetricsF metrics(bold, painter_.device());
    painter_.drawText(layout_.title, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(view_.title, Qt::ElideRight, layout_.title.width()));
    painter_.setFont(font_);
}

} // namespace veltar::plot
