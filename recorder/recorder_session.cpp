#include "recorder_session.h"

#include "chart_output.h"
#include "csv_format.h"
#include "csv_writer.h"
#include "figures_report.h"
#include "live_line.h"
#include "recorder_display.h"
#include "sidecar.h"
#include "stop_signals.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#ifndef VELTAR_VERSION
#define VELTAR_VERSION "0"
#endif

namespace veltar::recorder {

namespace {

using Clock = std::chrono::steady_clock;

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

record::SidecarInfo StartInfo(const RecorderOptions &options)
{
    record::SidecarInfo info;
    info.program = "veltar-log";
    info.version = VELTAR_VERSION;
    info.port = options.port;
    info.csvFile = options.output ? std::filesystem::path(*options.output).filename().string() : "";
    info.config = options.config;
    info.thermometer = options.thermometer;
    info.intervalSeconds = std::chrono::duration<double>(options.interval).count();
    return info;
}

} // namespace

void KeptRows::RowWritten(const record::TickRow &row, std::string_view /*line*/)
{
    rows_.push_back(row);
}

RecorderSession::RecorderSession(
    const RecorderOptions &options, LinkSession &link, std::ostream &rowsOut, std::FILE *messages)
    : options_(options)
    , link_(link)
    , rowsOut_(rowsOut)
    , messages_(messages)
{ }

RecorderSession::~RecorderSession() = default;

void RecorderSession::Message(const std::string &text)
{
    std::fprintf(messages_, "veltar-log: %s\n", text.c_str());
    std::fflush(messages_);
}

int RecorderSession::Run()
{
    // Where the rows go, checked before the port is touched.
    if (!SidecarMayBeWritten())
        return ExitNoUnit;
    if (!link_.OpenPort(options_.port)) {
        Message("cannot open " + options_.port);
        return ExitNoUnit;
    }
    if (!OpenRecording()) {
        link_.ClosePort();
        return ExitNoUnit;
    }
    link_.Texts().Fill();
    link_.Config() = options_.config;
    RecorderDisplay display(options_.thermometer);
    link_.BindDisplay(&display);
    link_.SetObserver(recording_.get());
    LiveLine live(stderr, !options_.quiet);
    const LoopEnd end = Loop(display, live);
    live.Clear();
    link_.SetObserver(nullptr);
    link_.BindDisplay(nullptr);
    link_.ClosePort();
    return Outputs(Finish(end.status, end.reason));
}

bool RecorderSession::SidecarMayBeWritten()
{
    if (!options_.output || options_.append || options_.force)
        return true;
    const std::filesystem::path sidecar = record::SidecarPathFor(*options_.output);
    std::error_code code;
    if (!std::filesystem::exists(sidecar, code))
        return true;
    Message(sidecar.string()
        + ": the sidecar exists; --append adds rows to the recording, --force replaces it");
    return false;
}

bool RecorderSession::OpenRecording()
{
    std::string error;
    std::unique_ptr<record::CsvWriter> writer = options_.output
        ? record::CsvWriter::OpenFile(*options_.output, ExistingChoice(options_), error)
        : record::CsvWriter::ToStream(rowsOut_);
    if (!writer) {
        Message(error);
        return false;
    }
    std::optional<std::filesystem::path> sidecar;
    if (options_.output)
        sidecar = record::SidecarPathFor(*options_.output);
    recording_ = std::make_unique<record::Recording>(
        std::move(writer), StartInfo(options_), std::move(sidecar));
    recording_->TemperatureFiguresOnlyWithThermometer();
    if (options_.plotFile)
        recording_->AddListener(kept_);
    if (Result<void> started = recording_->Start(); !started)
        Message(started.Message());
    return true;
}

RecorderSession::LoopEnd RecorderSession::Loop(const RecorderDisplay &display, LiveLine &live)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    LoopEnd end;
    for (;;) {
        if (StopBeforeTick(start, next, end) || !SleepUntil(next))
            return end;
        link_.Tick();
        if (recording_->Failed()) {
            live.Clear();
            Message(std::string("cannot write the rows")
                + (options_.output ? " to " + *options_.output : std::string()));
            return {"error", ExitNoUnit};
        }
        if (const std::string error = recording_->TakeSidecarError(); !error.empty())
            Message(error);
        live.Show(
            LiveText(recording_->Rows(), Clock::now() - start, display, options_.thermometer));
        next += link_.LinkReady() ? options_.interval : std::max(options_.interval, BringUpRetry);
        const Clock::time_point now = Clock::now();
        if (now > next) {
            ++overruns_;
            next = now;
        }
    }
}

// Whether the run ends before the tick due at `next`: the count reached, the
// duration over, or no unit within the connection timeout. Sets `end`.
bool RecorderSession::StopBeforeTick(Clock::time_point start, Clock::time_point next, LoopEnd &end)
{
    if (options_.samples && recording_->Rows() >= *options_.samples) {
        end.reason = "samples";
        return true;
    }
    if (options_.duration && next - start >= *options_.duration) {
        // Wait out the last slot so the run lasts what was asked.
        SleepUntil(start + *options_.duration);
        end.reason = "duration";
        return true;
    }
    if (!options_.connectTimeout || recording_->Info().identityReceived)
        return false;
    const Clock::time_point giveUp = start + *options_.connectTimeout;
    if (next < giveUp)
        return false;
    if (SleepUntil(giveUp)) {
        end = {"no_unit", ExitNoUnit};
        Message("no unit answered on " + options_.port + " within "
            + DurationText(*options_.connectTimeout));
    }
    return true;
}

// Closes the rows and writes the final sidecar; the exit status.
int RecorderSession::Finish(int status, const std::string &reason)
{
    if (!recording_->CloseRows() && status == ExitStopped) {
        Message("cannot write the rows");
        status = ExitNoUnit;
    }
    if (Result<void> finished = recording_->Finish(reason, overruns_); !finished)
        Message(finished.Message());
    return status;
}

// The figures and the chart, when asked for; the exit status.
int RecorderSession::Outputs(int status)
{
    if (options_.stats) {
        const std::string report = FiguresReport(recording_->Figures(), options_.thermometer);
        // With the rows on standard output the figures must not mix into them.
        std::FILE *out = options_.output ? stdout : messages_;
        std::fputs(report.c_str(), out);
        std::fflush(out);
    }
    if (!options_.plotFile)
        return status;
    const record::SidecarInfo &info = recording_->Info();
    const std::string title = (info.identityReceived ? info.identity : std::string("VELTAR-2T"))
        + ", " + record::UtcTimestamp(info.start);
    std::string error;
    if (!WriteChart(*options_.plotFile, kept_.Rows(), title, options_.thermometer, error)) {
        Message(error);
        if (status == ExitStopped)
            status = ExitNoUnit;
    }
    return status;
}

} // namespace veltar::recorder
