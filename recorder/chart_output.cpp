/*
 * Renders a run's rows to a 1600×900 chart file through the shared chart code, inside an offscreen
 * GUI held for the length of the call.
 */
#include "chart_output.h"

#include "chart.h"
#include "offscreen_gui.h"

#include <QString>

namespace veltar::recorder {

namespace {

constexpr int ChartWidth = 1600;
constexpr int ChartHeight = 900;

} // namespace

Result<void> WriteChart(const std::string &path, const std::vector<record::TickRow> &rows,
    const std::string &title, bool showTemperature)
{
    const OffscreenGui gui;
    plot::ChartRows chartRows;
    chartRows.first = std::span<const record::TickRow>(rows.data(), rows.size());
    plot::ChartView view;
    view.showTemperature = showTemperature;
    view.title = QString::fromStdString(title);
    const Result<void> saved = plot::SaveChart(
        QString::fromStdString(path), QSize(ChartWidth, ChartHeight), chartRows, view);
    // The chart code's reason gets the path put in front, so the message names the file.
    if (!saved)
        return Fail(path + ": " + saved.Message());
    return {};
}

} // namespace veltar::recorder
