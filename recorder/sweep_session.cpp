/*
 * Runs one noise sweep through a poll cycle that ticks on demand. Each tick's row reaches the
 * session through the sink, which observes the cycle, and the record the cycle writes is config_,
 * which the session sets before each step. Run opens the output files, then the port, brings the
 * link up on the first step's record, and runs the steps in order. It always ends through Finish,
 * which closes the files and writes the sidecar, the data-sheet table and the chart. A failure or
 * a stop ends the steps, and the first failing status is the one returned.
 */
#include "sweep_session.h"

#include "duration_text.h"
#include "existing_file_advice.h"
#include "open_file.h"
#include "recorder_session.h"
#include "sidecar.h"
#include "stop_signals.h"
#include "sweep_chart_output.h"
#include "sweep_step_figures.h"
#include "temperature_figures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef VELTAR_VERSION
#define VELTAR_VERSION "0"
#endif

namespace veltar::recorder {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PortBaud = 19200;
constexpr Duration BringUpRetry = std::chrono::seconds(1);

// Sleeps until `deadline` unless a stop is asked for first; false then.
bool SleepUntil(Clock::time_point deadline)
{
    // A stop that was already asked for wins before any wait, so no further tick runs after a
    // signal.
    return !StopSignals::Requested() && !StopSignals::WaitUntil(deadline);
}

std::string RateText(double rateHz)
{
    return rateHz == 3.75 ? "3.75" : rateHz == 7.5 ? "7.5" : "15";
}

} // namespace

// Members are built in declaration order, so config_, texts_, display_ and commands_ already exist
// when cycle_ is given them.
SweepSession::SweepSession(const RecorderOptions &options, const SweepOptions &sweep,
    FrameLibrary &library, std::FILE *out, std::FILE *messages)
    : options_(options)
    , sweep_(sweep)
    , library_(library)
    , out_(out)
    , messages_(messages)
    , steps_(PlanSweep(sweep.rates, sweep.gains, sweep.input, options.config))
    , display_(options.thermometer)
    , commands_(library)
    , cycle_(commands_, config_, texts_, display_, ".")
    , live_(messages, !options.quiet)
{
    texts_.Fill();
}

SweepSession::~SweepSession()
{
    // Finish closes the table and clears the pointer, so this only acts for a session that never
    // reached Finish.
    if (table_ != nullptr)
        std::fclose(table_);
}

void SweepSession::Message(const std::string &text)
{
    // The progress line is cleared first so the message does not land inside it.
    live_.Clear();
    std::fprintf(messages_, "veltar-log: %s\n", text.c_str());
    std::fflush(messages_);
}

bool SweepSession::OpenFiles()
{
    // The chart is checked first, so a refused plot file leaves no table created behind it.
    if (const Result<void> chart = ChartMayBeWritten(options_.plotFile, options_.force); !chart) {
        Message(chart.Message());
        return false;
    }
    if (options_.output) {
        const std::filesystem::path sidecar = record::SidecarPathFor(*options_.output);
        std::error_code code;
        // An error from exists counts as absent; the exclusive "wbx" open then still refuses a
        // file that exists.
        if (!options_.force
            && (std::filesystem::exists(*options_.output, code)
                || std::filesystem::exists(sidecar, code))) {
            Message(*options_.output + ": the table or its sidecar exists; --force replaces them");
            return false;
        }
        table_ = veltar::OpenFile(*options_.output, options_.force ? "wb" : "wbx");
        if (table_ == nullptr) {
            Message(*options_.output + ": cannot open: " + std::strerror(errno));
            return false;
        }
        // The header is written and flushed at once, so the table has its header even if the sweep
        // stops before any step.
        std::fputs((std::string(SweepHeader) + "\n").c_str(), table_);
        std::fflush(table_);
    }
    if (sweep_.raw) {
        // raw_ owns the writer and the sink keeps only its pointer; raw_ is declared before sink_,
        // so the writer outlives the sink.
        Result<std::unique_ptr<record::CsvWriter>> raw = record::CsvWriter::OpenFile(*sweep_.raw,
            options_.force ? record::ExistingFile::Replace : record::ExistingFile::Refuse);
        if (!raw) {
            Message(WithExistingFileAdvice(raw.Message()));
            return false;
        }
        raw_ = std::move(*raw);
        sink_.SetRaw(raw_.get());
    }
    return true;
}

// Bring-up ticks, a second apart, until the unit answers (the bring-up
// writes config_); false on a stop or when --connect-timeout runs out.
bool SweepSession::BringUp()
{
    // No timeout means never giving up. next starts at now, so the first tick runs at once.
    const Clock::time_point giveUp = options_.connectTimeout
        ? Clock::now() + *options_.connectTimeout
        : Clock::time_point::max();
    Clock::time_point next = Clock::now();
    while (!cycle_.LinkReady) {
        // Example: with a 2.5 s timeout, ticks run at 0, 1 and 2 s, then the loop waits to 2.5 s
        // and gives up. The message is written only when that wait was not cut short by a stop.
        if (next >= giveUp) {
            if (SleepUntil(giveUp))
                Message("no unit answered on " + options_.port + " within "
                    + DurationText(*options_.connectTimeout));
            return false;
        }
        if (!SleepUntil(next))
            return false;
        cycle_.TimerTimer();
        (void)sink_.TakeRow(); // a no_link row, in the raw recording only
        next += BringUpRetry;
    }
    return true;
}

// The step's record written on a live link; false when no good reply came
// (the link is then brought up again, which writes it).
bool SweepSession::WriteStepConfiguration()
{
    ReplyHeader header;
    // An empty judgement means the reply raised no complaint. Anything else, or a failed send or
    // receive, drops LinkReady so that RunStep's next check brings the link up.
    const ExchangeResult exchange = commands_.Exchange(CmdWriteConfig, config_, header);
    if (exchange.sent && exchange.received
        && JudgeConfigReply(header, commands_.RxData, texts_).empty())
        return true;
    cycle_.LinkReady = false;
    return false;
}

bool SweepSession::RunStep(std::size_t index)
{
    const SweepStep &step = steps_[index];
    const auto interval = SweepInterval(step.config);
    // Each pass is one attempt. A lost link loops back here with config_ set again and fresh
    // figures, so rows of the lost attempt are dropped.
    for (;;) {
        config_ = step.config;
        if (cycle_.LinkReady)
            WriteStepConfiguration();
        if (!cycle_.LinkReady && !BringUp())
            return false;
        SweepStepFigures figures(step, sweep_.input);
        display_.SetUseThermometer(options_.thermometer); // read once, on the first tick
        Clock::time_point next = Clock::now();
        bool lost = false;
        // Only ok rows past settling count toward samples. With samples at 0, the loop never runs
        // and the step ends with no readings.
        while (!lost && figures.Counted() < sweep_.samples) {
            if (!SleepUntil(next))
                return false;
            cycle_.TimerTimer();
            // Turned off after the first tick, so each attempt reads the thermometer once.
            display_.SetUseThermometer(false);
            // Checked after every tick so that a failing raw recording ends the sweep as an error
            // rather than as a signal stop.
            if (sink_.WriteFailed()) {
                Message("cannot write the rows to " + *sweep_.raw);
                failed_ = true;
                return false;
            }
            std::optional<record::TickRow> row = sink_.TakeRow();
            // No row, or a no_link row, means the link dropped, and the attempt is abandoned.
            lost = !row || row->status == record::RowStatus::NoLink;
            if (!lost)
                figures.Add(*row);
            ShowProgress(index, figures.Counted());
            next += interval;
            // When ticks run late, the deadline is not allowed into the past: one tick runs at
            // once and the schedule restarts from it, instead of a burst of catch-up ticks.
            next = std::max(next, Clock::now());
        }
        if (!lost)
            return StepDone(index, figures);
        Message("link lost at step " + std::to_string(index + 1) + "; it is repeated");
    }
}

bool SweepSession::StepDone(std::size_t index, const SweepStepFigures &figures)
{
    (void)index;
    for (const SweepResult &result : figures.Results()) {
        // Each result is kept even when its line cannot be written, so Finish still reports it.
        results_.push_back(result);
        if (table_ != nullptr
            && (std::fputs(SweepLine(result).c_str(), table_) < 0 || std::fflush(table_) != 0)) {
            Message(*options_.output + ": cannot write: " + std::strerror(errno));
            failed_ = true;
            return false;
        }
    }
    return true;
}

void SweepSession::ShowProgress(std::size_t index, std::size_t counted)
{
    const SweepStep &step = steps_[index];
    std::vector<SweepStep> rest(
        steps_.begin() + static_cast<std::ptrdiff_t>(index) + 1, steps_.end());
    // Time left is the remaining steps' conversions plus one interval per reading still missing;
    // the current step's unpassed settling rows are not counted. Example: with 256 samples, 100
    // counted and a 70 ms interval, 156 × 70 ms = 10.92 s is added to the rest.
    const auto left = ConversionsTime(rest, sweep_.samples)
        + SweepInterval(step.config)
            * static_cast<long long>(sweep_.samples - std::min(counted, sweep_.samples));
    live_.Show("step " + std::to_string(index + 1) + "/" + std::to_string(steps_.size()) + ": "
        + RateText(step.rateHz) + " Hz, gain " + std::to_string(step.gain) + ", "
        + std::to_string(counted) + "/" + std::to_string(sweep_.samples) + " readings, "
        + ClockText(std::chrono::duration_cast<Duration>(left)) + " left");
}

int SweepSession::Run()
{
    // Checked before any file is opened, so an empty plan creates nothing.
    if (steps_.empty()) {
        Message("the sweep has no step");
        return ExitBadOption;
    }
    if (!OpenFiles())
        return ExitNoUnit;
    if (!library_.OpenCOM(options_.port.c_str(), PortBaud)) {
        Message("cannot open " + options_.port);
        return ExitNoUnit;
    }
    start_ = std::chrono::system_clock::now();
    startMonotonic_ = Clock::now();
    // The sink must observe before the first bring-up so that the identity and the no_link rows
    // reach it.
    cycle_.SetObserver(&sink_);
    // The bring-up writes config_, so the link comes up already on the first step's record.
    config_ = steps_.front().config;
    std::string stopReason = "sweep";
    int status = ExitStopped;
    if (!BringUp()) {
        // A stop during bring-up ends with the stopped status and the "signal" reason; a timeout
        // ends with no unit.
        stopReason = StopSignals::Requested() ? "signal" : "no_unit";
        status = StopSignals::Requested() ? ExitStopped : ExitNoUnit;
    }
    // Steps run only while nothing has ended the sweep; a false RunStep sets a reason other than
    // "sweep", which ends the loop. The reason "sweep" therefore means all steps finished.
    for (std::size_t i = 0; status == ExitStopped && stopReason == "sweep" && i < steps_.size();
         ++i) {
        if (!RunStep(i)) {
            // failed_ distinguishes a write failure, set inside RunStep or StepDone, from a stop
            // signal.
            stopReason = failed_ ? "error" : "signal";
            status = failed_ ? ExitNoUnit : ExitStopped;
        }
    }
    live_.Clear();
    cycle_.ClearObserver();
    library_.CloseCOM();
    return Finish(stopReason, status);
}

int SweepSession::Finish(const std::string &stopReason, int status)
{
    // A close failure changes the status only when nothing failed before, so the first failure's
    // status is the one returned; the same rule holds for the table, sidecar and chart below.
    if (raw_ && !raw_->Close() && status == ExitStopped) {
        Message("cannot write the rows to " + *sweep_.raw);
        status = ExitNoUnit;
    }
    if (table_ != nullptr) {
        if (std::fclose(table_) != 0 && status == ExitStopped) {
            Message(*options_.output + ": cannot write");
            status = ExitNoUnit;
        }
        table_ = nullptr;
    }
    // The sidecar is written only beside a table file.
    if (options_.output) {
        record::SidecarInfo info;
        info.program = "veltar-log";
        info.version = VELTAR_VERSION;
        info.port = options_.port;
        info.csvFile = std::filesystem::path(*options_.output).filename().string();
        info.identityReceived = sink_.IdentityReceived();
        info.identity = sink_.Identity();
        info.config = options_.config;
        info.thermometer = options_.thermometer;
        // The interval recorded is the first step's; steps at other rates were polled at their own
        // intervals.
        info.intervalSeconds
            = std::chrono::duration<double>(SweepInterval(steps_.front().config)).count();
        info.start = start_;
        info.finished = true;
        info.end = std::chrono::system_clock::now();
        info.rows = sink_.Rows();
        info.stopReason = stopReason;
        std::vector<record::ChannelSetFigures> sets;
        record::TemperatureAccumulator temperatures;
        for (const SweepResult &r : results_) {
            sets.push_back(
                {record::KeyOf(r.step.config, r.channel), r.step.config, r.figures, r.spectra});
            // Both channels of a step carry the same temperature, so taking channel 1 only counts
            // each step once.
            if (r.temperature && r.channel == 1)
                temperatures.Add(*r.temperature);
        }
        info.channelFigures = sets;
        if (options_.thermometer)
            info.temperatureFigures = temperatures.Figures();
        const Result<void> written
            = record::WriteSidecar(record::SidecarPathFor(*options_.output), info);
        if (!written) {
            Message(written.Message());
            status = status == ExitStopped ? ExitNoUnit : status;
        }
    }
    // The data-sheet table is printed whatever the status, including the notice when no step
    // finished.
    std::fputs(DataSheetTable(results_, sweep_.samples).c_str(), out_);
    std::fflush(out_);
    if (options_.plotFile) {
        if (const Result<void> drawn = WriteSweepChart(*options_.plotFile, results_); !drawn) {
            Message(drawn.Message());
            status = status == ExitStopped ? ExitNoUnit : status;
        }
    }
    return status;
}

} // namespace veltar::recorder
