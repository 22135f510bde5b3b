#include "recorder_session.h"

#include "chart_output.h"
#include "csv_format.h"
#include "csv_writer.h"
#include "existing_file_advice.h"
#include "figures_report.h"
#include "live_line.h"
#include "recorder_display.h"
#include "rotating_csv_output.h"
#include "row_publishing.h"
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

record::ExistingFile ExistingChoice(const RecorderOptions &options)
{
    if (options.append)
        return record::ExistingFile::Append;
    if (options.force)
        return record::ExistingFile::Replace;
    return record::ExistingFile::Refuse;
}

// Sleeps until `deadline` unless a stop signal comes first; false then.
bool SleepUntil(Clock::time_point deadline)
{
    return !veltar::StopSignals::WaitUntil(deadline);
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
    if (!OutputsMayBeWritten() || !StartPublishing())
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

bool RecorderSession::OutputsMayBeWritten()
{
    if (const Result<void> chart = ChartMayBeWritten(options_.plotFile, options_.force); !chart) {
        Message(chart.Message());
        return false;
    }
    if (!options_.output || options_.append || options_.force || options_.rotate)
        return true;
    const std::filesystem::path sidecar = record::SidecarPathFor(*options_.output);
    std::error_code code;
    if (!std::filesystem::exists(sidecar, code))
        return true;
    Message(sidecar.string()
        + ": the sidecar exists; --append adds rows to the recording, --force replaces it");
    return false;
}

// The publisher starts before the recording, so that it has the recording's
// info from the first; it connects on its own thread.
bool RecorderSession::StartPublishing()
{
    if (!options_.mqtt)
        return true;
    Result<publish::PublisherSettings> settings = PublisherSettingsFor(options_);
    if (!settings) {
        Message(settings.Message());
        return false;
    }
    Result<std::unique_ptr<publish::MqttPublisher>> publisher
        = publish::MqttPublisher::Start(*settings);
    if (!publisher) {
        Message("--mqtt " + options_.mqtt->Text() + ": " + publisher.Message());
        return false;
    }
    publishing_ = std::make_unique<RowPublishing>(std::move(*publisher));
    return true;
}

// Rows to standard output, to the file, or to a file per period.
std::unique_ptr<record::RowOutput> RecorderSession::OpenOutput()
{
    if (options_.rotate) {
        record::RotationSettings rotation;
        rotation.base = *options_.output;
        rotation.period = std::chrono::duration_cast<std::chrono::seconds>(*options_.rotate);
        rotation.keep = options_.keep;
        rotation.existing = ExistingChoice(options_);
        auto output = std::make_unique<record::RotatingCsvOutput>(std::move(rotation));
        rotating_ = output.get();
        return output;
    }
    if (!options_.output)
        return record::CsvWriter::ToStream(rowsOut_);
    Result<std::unique_ptr<record::CsvWriter>> writer
        = record::CsvWriter::OpenFile(*options_.output, ExistingChoice(options_));
    if (!writer) {
        Message(WithExistingFileAdvice(writer.Message()));
        return nullptr;
    }
    return std::move(*writer);
}

bool RecorderSession::OpenRecording()
{
    std::unique_ptr<record::RowOutput> output = OpenOutput();
    if (!output)
        return false;
    // A rotating output writes each file's sidecar itself.
    std::optional<std::filesystem::path> sidecar;
    if (options_.output && !options_.rotate)
        sidecar = record::SidecarPathFor(*options_.output);
    record::SidecarInfo info = StartInfo(options_);
    if (publishing_)
        info.mqtt = publishing_->Sidecar(options_.mqtt->Text());
    recording_ = std::make_unique<record::Recording>(
        std::move(output), std::move(info), std::move(sidecar));
    recording_->TemperatureFiguresOnlyWithThermometer();
    if (rotating_)
        recording_->AddListener(*rotating_);
    if (publishing_)
        recording_->AddListener(*publishing_);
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
        if (!CheckAfterTick(live, end))
            return end;
        live.Show(LiveText(start, display));
        next += link_.LinkReady() ? options_.interval : std::max(options_.interval, BringUpRetry);
        const Clock::time_point now = Clock::now();
        if (now > next) {
            ++overruns_;
            next = now;
        }
    }
}

std::string RecorderSession::LiveText(Clock::time_point start, const RecorderDisplay &display) const
{
    const long long rows = recording_->Rows();
    std::string text = std::to_string(rows) + (rows == 1 ? " row, " : " rows, ")
        + ClockText(Clock::now() - start) + "  ch1 " + display.CellText(Cell::ADC1) + " V  ch2 "
        + display.CellText(Cell::ADC2) + " V";
    if (options_.thermometer)
        text += "  " + display.CellText(Cell::Temp) + " °C";
    if (publishing_)
        text += "  " + publishing_->LiveText();
    return text + "  " + display.Status();
}

// What the tick left to tell or to stop for: rows that could not be written
// (the end, unless the rows go on to a broker), a sidecar or an old file
// that could not be written or removed, and publishing. False to stop, with
// `end` set.
bool RecorderSession::CheckAfterTick(LiveLine &live, LoopEnd &end)
{
    if (recording_->Failed() && !writeFailed_) {
        writeFailed_ = true;
        live.Clear();
        const std::string file = rotating_ ? rotating_->CurrentFile().string()
                                           : options_.output.value_or(std::string());
        Message(std::string("cannot write the rows") + (file.empty() ? "" : " to " + file));
        if (rotating_)
            if (const std::string error = rotating_->TakeError(); !error.empty())
                Message(WithExistingFileAdvice(error));
        if (!publishing_) {
            end = {"error", ExitNoUnit};
            return false;
        }
        Message("the rows go on to the broker only, until the recorder is stopped");
    }
    if (const std::string error = recording_->TakeSidecarError(); !error.empty())
        Message(error);
    if (rotating_)
        if (const std::string error = rotating_->TakeError(); !error.empty())
            Message(WithExistingFileAdvice(error));
    return CheckPublishing(live, end);
}

// A refused login or certificate ends the run; other trouble with the
// broker is told once per reason, and the rows wait for it.
bool RecorderSession::CheckPublishing(LiveLine &live, LoopEnd &end)
{
    if (!publishing_)
        return true;
    // The sidecars written during the run give the counts as they stand.
    recording_->SetMqtt(publishing_->Sidecar(options_.mqtt->Text()));
    const publish::MqttPublisher &publisher = publishing_->Publisher();
    if (const std::string refusal = publisher.Refusal(); !refusal.empty()) {
        live.Clear();
        Message("--mqtt " + options_.mqtt->Text() + ": " + refusal);
        end = {"error", ExitNoUnit};
        return false;
    }
    const std::string problem = publisher.Problem();
    if (problem != mqttProblem_) {
        live.Clear();
        if (!problem.empty())
            Message("mqtt: " + problem + "; the rows wait for it");
        else if (publisher.Counters().connected)
            Message("mqtt: connected to " + options_.mqtt->Text());
        mqttProblem_ = problem;
    }
    return true;
}

// Whether the run ends before the tick due at `next`: the count reached, the
// duration over, or no unit within the connection timeout. Sets `end`.
bool RecorderSession::StopBeforeTick(Clock::time_point start, Clock::time_point next, LoopEnd &end)
{
    const long long rows = recording_->Rows() + (publishing_ ? publishing_->NotWritten() : 0);
    if (options_.samples && rows >= *options_.samples) {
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

// Closes the rows, gives the rows still queued for the broker their time
// to reach it, and writes the final sidecar; the exit status.
int RecorderSession::Finish(int status, const std::string &reason)
{
    if ((!recording_->CloseRows() || writeFailed_) && status == ExitStopped) {
        if (!writeFailed_)
            Message("cannot write the rows");
        status = ExitNoUnit;
    }
    StopPublishing();
    if (Result<void> finished = recording_->Finish(reason, overruns_); !finished)
        Message(finished.Message());
    return status;
}

void RecorderSession::StopPublishing()
{
    if (!publishing_)
        return;
    publishing_->Publisher().Stop();
    const record::SidecarMqtt mqtt = publishing_->Sidecar(options_.mqtt->Text());
    recording_->SetMqtt(mqtt);
    if (mqtt.dropped > 0)
        Message("mqtt: " + std::to_string(mqtt.dropped) + (mqtt.dropped == 1 ? " row" : " rows")
            + " did not reach the broker");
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
    const Result<void> drawn
        = WriteChart(*options_.plotFile, kept_.Rows(), title, options_.thermometer);
    if (!drawn) {
        Message(drawn.Message());
        if (status == ExitStopped)
            status = ExitNoUnit;
    }
    return status;
}

} // namespace veltar::recorder
