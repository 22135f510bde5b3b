#include "recorder_session.h"

#include "chart_output.h"
#include "command_set.h"
#include "csv_format.h"
#include "csv_writer.h"
#include "figures_report.h"
#include "live_line.h"
#include "poll_cycle.h"
#include "recorder_display.h"
#include "recording_sink.h"
#include "sidecar.h"
#include "status_texts.h"
#include "stop_signals.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#ifndef VELTAR_VERSION
#define VELTAR_VERSION "0"
#endif

namespace veltar::recorder {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PortBaud = 19200;
constexpr Duration BringUpRetry = std::chrono::seconds(1);
// Sleeps are cut into pieces this long so a stop signal is seen soon.
constexpr Duration SleepPiece = std::chrono::milliseconds(100);

record::ExistingFile ExistingChoice(const RecorderOptions &options)
{
    if (options.append)
        return record::ExistingFile::Append;
    if (options.force)
        return record::ExistingFile::Replace;
    return record::ExistingFile::Refuse;
}

// Sleeps until `deadline` unless a stop is asked for first; false then.
bool SleepUntil(Clock::time_point deadline)
{
    for (;;) {
        if (StopRequested())
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return true;
        std::this_thread::sleep_until(std::min(deadline, now + SleepPiece));
    }
}

std::string LiveText(
    long long rows, Duration elapsed, const RecorderDisplay &display, bool thermometer)
{
    std::string text = std::to_string(rows) + (rows == 1 ? " row, " : " rows, ")
        + ClockText(elapsed) + "  ch1 " + display.CellText(Cell::ADC1) + " V  ch2 "
        + display.CellText(Cell::ADC2) + " V";
    if (thermometer)
        text += "  " + display.CellText(Cell::Temp) + " °C";
    return text + "  " + display.Status();
}

} // namespace

RecorderSession::RecorderSession(const RecorderOptions &options, FrameLibrary &library,
    std::ostream &rowsOut, std::FILE *messages)
    : options_(options)
    , library_(library)
    , rowsOut_(rowsOut)
    , messages_(messages)
{ }

void RecorderSession::Message(const std::string &text)
{
    std::fprintf(messages_, "veltar-log: %s\n", text.c_str());
    std::fflush(messages_);
}

int RecorderSession::Run()
{
    // Where the rows go, checked before the port is touched.
    std::optional<std::filesystem::path> sidecarPath;
    if (options_.output) {
        sidecarPath = record::SidecarPathFor(*options_.output);
        std::error_code code;
        if (!options_.append && !options_.force && std::filesystem::exists(*sidecarPath, code)) {
            Message(sidecarPath->string()
                + ": the sidecar exists; --append adds rows to the recording, --force replaces it");
            return ExitNoUnit;
        }
    }
    if (!library_.OpenCOM(options_.port.c_str(), PortBaud)) {
        Message("cannot open " + options_.port);
        return ExitNoUnit;
    }
    std::string error;
    std::unique_ptr<record::CsvWriter> writer = options_.output
        ? record::CsvWriter::OpenFile(*options_.output, ExistingChoice(options_), error)
        : record::CsvWriter::ToStream(rowsOut_);
    if (!writer) {
        Message(error);
        library_.CloseCOM();
        return ExitNoUnit;
    }

    record::SidecarInfo sidecar;
    sidecar.program = "veltar-log";
    sidecar.version = VELTAR_VERSION;
    sidecar.port = options_.port;
    sidecar.csvFile
        = options_.output ? std::filesystem::path(*options_.output).filename().string() : "";
    sidecar.config = options_.config;
    sidecar.thermometer = options_.thermometer;
    sidecar.intervalSeconds = std::chrono::duration<double>(options_.interval).count();
    sidecar.start = std::chrono::system_clock::now();
    const auto writeSidecar = [&] {
        std::string reason;
        if (sidecarPath && !record::WriteSidecar(*sidecarPath, sidecar, reason))
            Message(reason);
    };
    writeSidecar();

    StatusTexts texts;
    texts.Fill();
    RecorderDisplay display(options_.thermometer);
    CommandSet commands(library_);
    PollCycle cycle(commands, options_.config, texts, display, ".");
    RecordingSink sink(*writer, options_.plotFile.has_value());
    cycle.SetObserver(&sink);
    LiveLine live(stderr, !options_.quiet);

    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    std::string stopReason = "signal";
    int status = ExitStopped;
    for (;;) {
        if (options_.samples && sink.Rows() >= *options_.samples) {
            stopReason = "samples";
            break;
        }
        if (options_.duration && next - start >= *options_.duration) {
            // Wait out the last slot so the run lasts what was asked.
            SleepUntil(start + *options_.duration);
            stopReason = "duration";
            break;
        }
        if (options_.connectTimeout && !sink.IdentityReceived()) {
            const Clock::time_point giveUp = start + *options_.connectTimeout;
            if (next >= giveUp) {
                if (SleepUntil(giveUp)) {
                    stopReason = "no_unit";
                    status = ExitNoUnit;
                    Message("no unit answered on " + options_.port + " within "
                        + DurationText(*options_.connectTimeout));
                }
                break;
            }
        }
        if (!SleepUntil(next))
            break;
        cycle.TimerTimer();
        if (sink.WriteFailed()) {
            live.Clear();
            Message(std::string("cannot write the rows")
                + (options_.output ? " to " + *options_.output : std::string()));
            stopReason = "error";
            status = ExitNoUnit;
            break;
        }
        if (sink.identityChanged) {
            sink.identityChanged = false;
            sidecar.identityReceived = true;
            sidecar.identity = sink.Identity();
            writeSidecar();
        }
        live.Show(LiveText(sink.Rows(), Clock::now() - start, display, options_.thermometer));
        next += cycle.LinkReady ? options_.interval : std::max(options_.interval, BringUpRetry);
        const Clock::time_point now = Clock::now();
        if (now > next) {
            ++overruns_;
            next = now;
        }
    }
    live.Clear();
    cycle.ClearObserver();
    library_.CloseCOM();
    if (!writer->Close() && status == ExitStopped) {
        Message("cannot write the rows");
        status = ExitNoUnit;
    }

    sidecar.finished = true;
    sidecar.end = std::chrono::system_clock::now();
    sidecar.rows = sink.Rows();
    sidecar.overruns = overruns_;
    sidecar.stopReason = stopReason;
    sidecar.channelFigures = sink.Figures().ChannelSets();
    if (options_.thermometer)
        sidecar.temperatureFigures = sink.Figures().Temperature();
    writeSidecar();

    if (options_.stats) {
        const std::string report = FiguresReport(sink.Figures(), options_.thermometer);
        // With the rows on standard output the figures must not mix into them.
        std::FILE *out = options_.output ? stdout : messages_;
        std::fputs(report.c_str(), out);
        std::fflush(out);
    }
    if (options_.plotFile) {
        const std::string title
            = (sidecar.identityReceived ? sidecar.identity : std::string("VELTAR-2T")) + ", "
            + record::UtcTimestamp(sidecar.start);
        if (!WriteChart(*options_.plotFile, sink.KeptRows(), title, options_.thermometer, error)) {
            Message(error);
            if (status == ExitStopped)
                status = ExitNoUnit;
        }
    }
    return status;
}

} // namespace veltar::recorder
