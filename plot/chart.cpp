#include "chart.h"

#include "axis_format.h"
#include "chart_style.h"
#include "chart_texts.h"
#include "decimation.h"
#include "panel_layout.h"
#include "ticks.h"
#include "trace_path.h"
#include "value_axis.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veltar::plot {

namespace {

// Column counts beyond this buy nothing but time.
constexpr int MaxColumns = 1 << 15;

// Narrowest vertical spans: a steady reading is drawn on a scale this wide.
constexpr double MinVoltsSpan = 1e-8;
constexpr double MinCelsiusSpan = 0.2;

struct PanelSpec
{
    Quantity quantity;
    QString name;
    QColor color;
    AxisKind kind;
    double minSpan;
};

std::vector<PanelSpec> PanelsOf(const ChartView &view)
{
    std::vector<PanelSpec> panels = {
        {Quantity::Channel1, texts::Channel1(), style::Channel1(), AxisKind::Volts, MinVoltsSpan},
        {Quantity::Channel2, texts::Channel2(), style::Channel2(), AxisKind::Volts, MinVoltsSpan},
    };
    if (view.showTemperature)
        panels.push_back({Quantity::Temperature, texts::Temperature(), style::Temperature(),
            AxisKind::Celsius, MinCelsiusSpan});
    return panels;
}

// The time span shown: the view's ends, or the rows' where the view leaves
// them open; an empty or reversed span is widened around its middle.
void ResolveSpan(const ChartRows &rows, const ChartView &view, double &from, double &to)
{
    from = view.from;
    to = view.to;
    if (!std::isfinite(from))
        from = rows.empty() ? 0 : rows[0].elapsed;
    if (!std::isfinite(to))
        to = rows.empty() ? 1 : rows[rows.size() - 1].elapsed;
    if (!std::isfinite(from) || !std::isfinite(to)) {
        from = 0;
        to = 1;
    }
    if (!(to > from)) {
        const double middle = from / 2 + to / 2;
        const double half = std::max(0.5, std::fabs(middle) * 1e-9);
        from = middle - half;
        to = middle + half;
    }
}

class ChartPainter
{
public:
    ChartPainter(QPainter &painter, const QRectF &area, const ChartView &view)
        : m_painter(painter)
        , m_area(area)
        , m_view(view)
        , m_font(painter.font())
    {
        m_font.setPixelSize(style::FontPixelSize(std::min(area.width(), area.height())));
        m_font.setBold(false);
        m_metrics = std::make_unique<QFontMetricsF>(m_font, painter.device());
    }

    void paint(const ChartRows &rows)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.setFont(m_font);
        m_painter.fillRect(m_area, style::Background());

        const std::vector<PanelSpec> panels = PanelsOf(m_view);
        LayoutMetrics metrics;
        metrics.lineHeight = m_metrics->height();
        metrics.valueLabelWidth = m_metrics->horizontalAdvance(QStringLiteral("+0000.000"));
        metrics.rightMargin = m_metrics->horizontalAdvance(QStringLiteral("00:00:00")) / 2;
        m_layout = LayoutChart(m_area, static_cast<int>(panels.size()), metrics);

        ResolveSpan(rows, m_view, m_grid.from, m_grid.to);
        const double plotWidth = m_layout.panels.front().plot.width();
        const double ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
        m_grid.columns = std::clamp(static_cast<int>(std::ceil(plotWidth * ratio)), 1, MaxColumns);
        const Envelopes envelopes = Decimate(rows, m_grid);

        const std::vector<double> timeTicks = paintTimeAxis();
        for (std::size_t i = 0; i < panels.size(); ++i)
            paintPanel(panels[i], m_layout.panels[i],
                envelopes[static_cast<std::size_t>(panels[i].quantity)], timeTicks);
        paintTitle();
    }

private:
    double xOf(double seconds, const QRectF &plot) const
    {
        return plot.left() + (seconds - m_grid.from) / (m_grid.to - m_grid.from) * plot.width();
    }

    // The time labels under the last panel and the axis title; returns the ticks.
    std::vector<double> paintTimeAxis()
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

    void paintPanel(const PanelSpec &spec, const PanelFrame &frame, const Envelope &envelope,
        const std::vector<double> &timeTicks)
    {
        const QRectF &plot = frame.plot;
        const ValueAxis axis = FitValueAxis(envelope.low, envelope.high, spec.minSpan,
            ValueTickCount(plot.height(), m_metrics->height()), spec.kind);
        m_painter.fillRect(plot, style::PlotBackground());
        paintGrid(plot, axis, timeTicks);
        paintValueLabels(plot, axis);
        paintCaption(spec, frame.caption, axis);
        if (envelope.hasData())
            paintTrace(spec.color, plot, MakeTracePath(envelope, m_grid, plot, axis));
        else
            paintNote(plot, texts::NoData());
        m_painter.setPen(QPen(style::Frame(), 0));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(plot);
    }

    void paintGrid(const QRectF &plot, const ValueAxis &axis, const std::vector<double> &timeTicks)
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

    void paintValueLabels(const QRectF &plot, const ValueAxis &axis)
    {
        m_painter.setPen(style::Text());
        const double height = m_metrics->height();
        const double right = plot.left() - height * 0.4;
        for (const double tick : axis.ticks) {
            const double y = axis.yOf(tick, plot.top(), plot.bottom());
            const QRectF box(m_area.left(), y - height, right - m_area.left(), 2 * height);
            m_painter.drawText(
                box, Qt::AlignRight | Qt::AlignVCenter, FormatTick(tick, axis.format));
        }
    }

    void paintCaption(const PanelSpec &spec, const QRectF &caption, const ValueAxis &axis)
    {
        const QString text = axis.format.offsetText.isEmpty()
            ? texts::AxisTitle(spec.name, axis.format.unit)
            : texts::AxisTitleWithOffset(spec.name, axis.format.unit, axis.format.offsetText);
        // A swatch of the line's colour before the text.
        const double swatch = m_metrics->height() * 0.8;
        const double middle = caption.center().y();
        m_painter.setPen(QPen(spec.color, std::max(2.0, m_metrics->height() / 7)));
        m_painter.drawLine(
            QPointF(caption.left(), middle), QPointF(caption.left() + swatch, middle));
        m_painter.setPen(style::Text());
        const QRectF textBox = caption.adjusted(swatch * 1.4, 0, 0, 0);
        m_painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
            m_metrics->elidedText(text, Qt::ElideRight, textBox.width()));
    }

    void paintTrace(const QColor &color, const QRectF &plot, const TracePath &path)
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

    void paintNote(const QRectF &plot, const QString &text)
    {
        m_painter.setPen(style::Note());
        m_painter.drawText(plot, Qt::AlignCenter, text);
    }

    void paintTitle()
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

    QPainter &m_painter;
    QRectF m_area;
    const ChartView &m_view;
    QFont m_font;
    std::unique_ptr<QFontMetricsF> m_metrics;
    ChartLayout m_layout;
    ColumnGrid m_grid;
};

} // namespace

std::size_t ChartRows::lowerBound(double seconds) const
{
    const auto before
        = [](const record::TickRow &row, double value) { return row.elapsed < value; };
    const auto inFirst = std::lower_bound(first.begin(), first.end(), seconds, before);
    if (inFirst != first.end())
        return static_cast<std::size_t>(inFirst - first.begin());
    const auto inSecond = std::lower_bound(second.begin(), second.end(), seconds, before);
    return first.size() + static_cast<std::size_t>(inSecond - second.begin());
}

std::size_t ChartRows::upperBound(double seconds) const
{
    const auto after = [](double value, const record::TickRow &row) { return value < row.elapsed; };
    const auto inFirst = std::upper_bound(first.begin(), first.end(), seconds, after);
    if (inFirst != first.end())
        return static_cast<std::size_t>(inFirst - first.begin());
    const auto inSecond = std::upper_bound(second.begin(), second.end(), seconds, after);
    return first.size() + static_cast<std::size_t>(inSecond - second.begin());
}

void PaintChart(QPainter &painter, const QRectF &area, const ChartRows &rows, const ChartView &view)
{
    if (!painter.isActive() || !(area.width() > 0) || !(area.height() > 0))
        return;
    painter.save();
    ChartPainter(painter, area, view).paint(rows);
    painter.restore();
}

} // namespace veltar::plot
