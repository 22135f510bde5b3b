#include "chart_output.h"

#include "chart.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <memory>

namespace veltar::recorder {

namespace {

constexpr int ChartWidth = 1600;
constexpr int ChartHeight = 900;

} // namespace

bool WriteChart(const std::string &path, const std::vector<record::TickRow> &rows,
    const std::string &title, bool showTemperature, std::string &error)
{
    std::unique_ptr<QGuiApplication> application;
    if (QGuiApplication::instance() == nullptr) {
        // No screen is needed to draw into a file.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        static int argc = 1;
        static char name[] = "veltar-log";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    plot::ChartRows chartRows;
    chartRows.first = std::span<const record::TickRow>(rows.data(), rows.size());
    plot::ChartView view;
    view.showTemperature = showTemperature;
    view.title = QString::fromStdString(title);
    QString reason;
    if (!plot::SaveChart(QString::fromStdString(path), QSize(ChartWidth, ChartHeight), chartRows,
            view, &reason)) {
        error = path + ": " + reason.toStdString();
        return false;
    }
    return true;
}

} // namespace veltar::recorder
