/*
 * Draws the sweep results as a log-log chart of noise against gain, with one line for each output
 * rate and channel pair. The chart is saved at a fixed size through an offscreen GUI.
 */
#include "sweep_chart_output.h"

#include "log_log_chart.h"
#include "offscreen_gui.h"

#include <QString>

#include <map>
#include <utility>

namespace veltar::recorder {

namespace {

constexpr int ChartWidth = 1200;
constexpr int ChartHeight = 800;

QColor SeriesColor(std::size_t index)
{
    static const QColor colors[]
        = {QColor(0x1f, 0x5f, 0xbf), QColor(0xc0, 0x39, 0x2b), QColor(0x1e, 0x84, 0x49),
            QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x7b, 0x00), QColor(0x16, 0xa0, 0xa0)};
    // Colors repeat after six lines, so the seventh line takes the first color again.
    return colors[index % std::size(colors)];
}

std::vector<plot::LogLogSeries> SeriesOf(const std::vector<SweepResult> &results)
{
    // The map orders lines by rate, then by channel, and that order fixes each line's color.
    // Results with the same pair add points to one line, in the order they arrive.
    std::map<std::pair<double, int>, plot::LogLogSeries> byLine;
    for (const SweepResult &r : results) {
        plot::LogLogSeries &s = byLine[{r.step.rateHz, r.channel}];
        s.name = QStringLiteral("%1 Гц, канал %2").arg(r.step.rateHz).arg(r.channel);
        s.points.emplace_back(r.step.gain, r.figures.sigmaMicrovolts);
    }
    std::vector<plot::LogLogSeries> series;
    for (auto &[key, s] : byLine) {
        s.color = SeriesColor(series.size());
        series.push_back(std::move(s));
    }
    return series;
}

} // namespace

Result<void> WriteSweepChart(const std::string &path, const std::vector<SweepResult> &results)
{
    // Kept alive while the chart is drawn and saved.
    const OffscreenGui gui;
    plot::LogLogView view;
    view.title = QStringLiteral("Шум по усилениям");
    view.xTitle = QStringLiteral("Усиление");
    view.yTitle = QStringLiteral("σ, мкВ");
    const Result<void> saved = plot::SaveLogLogChart(
        QString::fromStdString(path), QSize(ChartWidth, ChartHeight), SeriesOf(results), view);
    if (!saved)
        return Fail(path + ": " + saved.Message());
    return {};
}

} // namespace veltar::recorder
