// veltar-report: the figures of a recording read back from its file. See --help.
#include "report_options.h"
#include "report_run.h"

#include <QByteArray>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifndef VELTAR_VERSION
#define VELTAR_VERSION "0"
#endif

int main(int argc, char **argv)
{
    using namespace veltar::report;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = ParseReportOptions(arguments);
    if (!parsed) {
        std::fprintf(stderr, "veltar-report: %s\n", parsed.Message().c_str());
        return ExitBadOption;
    }
    if (parsed->help) {
        std::fputs(ReportUsage().c_str(), stdout);
        return ExitDone;
    }
    if (parsed->version) {
        std::printf("veltar-report %s\n", VELTAR_VERSION);
        return ExitDone;
    }
    // The chart's fonts want Qt's GUI layer, on its offscreen platform: no
    // window is ever shown.
    std::unique_ptr<QGuiApplication> application;
    if (parsed->plotFile) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Every number is written in the C locale's notation.
    std::setlocale(LC_ALL, "C");
    return RunReport(*parsed, stdout, stderr);
}
