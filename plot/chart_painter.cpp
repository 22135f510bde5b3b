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
    : m_painter(painter)
    , m_area(area)
    , m_view(view)
    , m_font(ChartFont(painter.font(), area))
{
    m_metrics = std::make_unique<QFontMetricsF>(m_font, painter.device());
}

void ChartPainter::paint(const ChartData &data)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setFont(m_font);
    m_painter.fillRect(m_area, style::Background());

    const std::vector<PanelSetup> panels = PanelsOf(m_view);
    m_layout = LayoutFor(m_area, *m_metrics, panels.size());

    const TimeSpan span = ResolveTimeSpan(data, m_view);
    m_grid.from = span.from;
    m_grid.to = span.to;
    const double plotWidth = m_layout.panels.front().plot.width();
    const double ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    m_grid.columns = std::clamp(static_cast<int>(std::ceil(plotWidth * ratio)), 1, MaxColumns);
    const Envelopes envelopes = data.Decimate(m_grid);

    const std::vector<double> timeTicks = paintTimeAxis();
    for (std::size_t i = 0; i < panels.size(); ++i)
        paintPanel(panels[i], m_layout.panels[i],
            envelopes[static_cast<std::size_t>(panels[i].quantity)], timeTicks);
    paintTitle();
}

double ChartPainter::xOf(double seconds, const QRectF &plot) const
{
    return plot.left() + (seconds - m_grid.from) / (m_grid.to - m_grid.from) * plot.width();
}

// The time labels under the last panel and the axis title; returns the ticks.
std::vector<double> ChartPainter::paintTimeAxis()
{
    const QRectF plot = m_layout.panels.back().plot;
    const double labelWidth = m_metrics->horizontalAdvance(QStringLiteral("00:00:00.0"));
    const double step = RoundTimeStep(
        m_grid.to - m_grid.from, TimeTickCount(plot.width(), labelWidth, m_metrics->height()));
    const std::vector<double> ticks = TicksWithin(m_grid.from, m_grid.to, step);
    const TimeFormat format = TimeFormatFor(m_grid.from, m_grid.to, step);
    m_painter.setPen(style::Text());
    for (const double tick : ticks) {
        const double x = xOf(tick, plot);
        const QRectF box(x - labelWidth, m_layout.timeLabels.top(), 2 * labelWidth,
            m_layout.timeLabels.height());
        m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, FormatTime(tick, format));
    }
    m_painter.drawText(m_layout.timeTitle, Qt::AlignHCenter | Qt::AlignTop,
        texts::AxisTitle(texts::ElapsedTime(), TimeUnit(format)));
    return ticks;
}

void ChartPainter::paintPanel(const PanelSetup &panel, const PanelFrame &frame,
    const Envelope &envelope, const std::vector<double> &timeTicks)
{
    const QRectF &plot = frame.plot;
    const ValueAxis axis = FitValueAxis(envelope.low, envelope.high, panel.minSpan,
        ValueTickCount(plot.height(), m_metrics->height()), panel.kind);
    m_painter.fillRect(plot, style::PlotBackground());
    paintGrid(plot, axis, timeTicks);
    paintValueLabels(plot, axis);
    paintCaption(panel, frame.caption, axis);
    if (envelope.hasData())
        paintTrace(panel.color, plot, MakeTracePath(envelope, m_grid, plot, axis));
    else
        paintNote(plot, texts::NoData());
    m_painter.setPen(QPen(style::Frame(), 0));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(plot);
}

void ChartPainter::paintGrid(
    const QRectF &plot, const ValueAxis &axis, const std::vector<double> &timeTicks)
{
    QVector<QLineF> lines;
    for (const double tick : axis.ticks) {
        const double y = axis.yOf(tick, plot.top(), plot.bottom());
        lines.append(QLineF(plot.left(), y, plot.right(), y));
    }
    for (const double tick : timeTicks) {
        const double x = xOf(tick, plot);
        lines.append(QLineF(x, plot.top(), x, plot.bottom()));
    }
    m_painter.setPen(QPen(style::Grid(), 0));
    m_painter.drawLines(lines);
}

void ChartPainter::paintValueLabels(const QRectF &plot, const ValueAxis &axis)
{
    m_painter.setPen(style::Text());
    const double height = m_metrics->height();
    const double right = plot.left() - height * 0.4;
    for (const double tick : axis.ticks) {
        const double y = axis.yOf(tick, plot.top(), plot.bottom());
        const QRectF box(m_area.left(), y - height, right - m_area.left(), 2 * height);
        m_painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, FormatTick(tick, axis.format));
    }
}

void ChartPainter::paintCaption(
    const PanelSetup &panel, const QRectF &caption, const ValueAxis &axis)
{
    const QString text = axis.format.offsetText.isEmpty()
        ? texts::AxisTitle(panel.name, axis.format.unit)
        : texts::AxisTitleWithOffset(panel.name, axis.format.unit, axis.format.offsetText);
    // A swatch of the line's colour before the text.
    const double swatch = m_metrics->height() * 0.8;
    const double middle = caption.center().y();
    m_painter.setPen(QPen(panel.color, std::max(2.0, m_metrics->height() / 7)));
    m_painter.drawLine(QPointF(caption.left(), middle), QPointF(caption.left() + swatch, middle));
    m_painter.setPen(style::Text());
    const QRectF textBox = caption.adjusted(swatch * 1.4, 0, 0, 0);
    m_painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
        m_metrics->elidedText(text, Qt::ElideRight, textBox.width()));
}

void ChartPainter::paintTrace(const QColor &color, const QRectF &plot, const TracePath &path)
{
    m_painter.save();
    m_painter.setClipRect(plot, Qt::IntersectClip);
    QPen pen(color, 0); // cosmetic: one device pixel at any scale
    m_painter.setPen(pen);
    for (const QPolygonF &line : path.lines)
        m_painter.drawPolyline(line);
    if (!path.dots.isEmpty()) {
        pen.setWidthF(3);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::RoundCap);
        m_painter.setPen(pen);
        m_painter.drawPoints(path.dots);
    }
    m_painter.restore();
}

void ChartPainter::paintNote(const QRectF &plot, const QString &text)
{
    m_painter.setPen(style::Note());
    m_painter.drawText(plot, Qt::AlignCenter, text);
}

void ChartPainter::paintTitle()
{
    QFont bold = m_font;
    bold.setBold(true);
    bold.setPixelSize(m_font.pixelSize() + 1);
    m_painter.setFont(bold);
    m_painter.setPen(style::Text());
    const QFontMetricsF metrics(bold, m_painter.device());
    m_painter.drawText(m_layout.title, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(m_view.title, Qt::ElideRight, m_layout.title.width()));
    m_painter.setFont(m_font);
}

} // namespace veltar::plot
