// veltar-log: records the VELTAR-2T's readings without a window. See --help.
#include "command_line.h"
#include "recorder_options.h"
#include "recorder_session.h"
#include "short_time_slice.h"
#include "stop_signals.h"
#include "sweep_session.h"
#include "wsp32_frame_library.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifndef VELTAR_VERSION
#define VELTAR_VERSION "0"
#endif

int main(int argc, char **argv)
{
    using namespace veltar::recorder;
    const veltar::Result<RecorderOptions> parsed = ParseRecorderOptions({argv + 1, argv + argc});
    if (!parsed)
        return veltar::cli::ReportBadUsage("veltar-log", parsed.Message());
    const RecorderOptions &options = *parsed;
    if (options.help) {
        std::fputs(RecorderUsage().c_str(), stdout);
        return ExitStopped;
    }
    if (options.version) {
        std::printf("veltar-log %s\n", VELTAR_VERSION);
        return ExitStopped;
    }
    if (const std::string warning = RateWarning(options); !warning.empty() && !options.sweep.sweep)
        std::fprintf(stderr, "veltar-log: warning: %s\n", warning.c_str());

    // Before any thread starts, so that each one keeps its slots too.
    veltar::RequestShortTimeSlice();

    // The serial port inside libwsp32 wants a Qt application object in the
    // process (as in the program); the chart's fonts want Qt's GUI layer,
    // on its offscreen platform, since no window is ever shown.
    std::unique_ptr<QCoreApplication> application;
    if (options.plotFile) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt takes the user's locale; every number the recorder writes is in the
    // C locale's notation.
    std::setlocale(LC_ALL, "C");

    veltar::StopSignals::Install();
    std::ios::sync_with_stdio(false);
    veltar::Wsp32FrameLibrary library;
    if (options.sweep.sweep) {
        SweepSession sweep(options, options.sweep, library, stdout, stderr);
        return sweep.Run();
    }
    veltar::LinkSession link(library, ".");
    RecorderSession session(options, link, std::cout, stderr);
    return session.Run();
}
