#pragma once

#include "link_session.h"
#include "recorder_options.h"
#include "recording.h"
#include "recording_listener.h"

#include <chrono>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace veltar::record {
class RotatingCsvOutput;
}

namespace veltar::recorder {

class LiveLine;
class RecorderDisplay;
class RowPublishing;

// Exit statuses of veltar-log.
inline constexpr int ExitStopped = 0; // stopped as asked: count, duration or signal
inline constexpr int ExitNoUnit = 1; // port not opened, no unit in time, rows not written
inline constexpr int ExitBadOption = 2;

// The rows a chart is drawn from, kept as the recording writes them.
class KeptRows final : public record::RecordingListener
{
public:
    void RowWritten(const record::TickRow &row, std::string_view line) override;
    const std::vector<record::TickRow> &Rows() const { return rows_; }

private:
    std::vector<record::TickRow> rows_;
};

// One recording from start to end: opens the port of the link it is given,
// writes the CSV and its sidecar, drives the link's ticks on absolute
// deadlines until told to stop, and leaves the figures and the chart.
// Messages go to `messages` (standard error); rows without --output go to
// `rowsOut` (standard output).
class RecorderSession
{
public:
    RecorderSession(const RecorderOptions &options, LinkSession &link, std::ostream &rowsOut,
        std::FILE *messages);
    ~RecorderSession();

    // Runs to the end; the exit status.
    int Run();

    // After Run: ticks that overran their slot.
    long long Overruns() const { return overruns_; }

private:
    using Clock = std::chrono::steady_clock;
    // Why the loop ended and the exit status it gives.
    struct LoopEnd
    {
        std::string reason = "signal";
        int status = ExitStopped;
    };

    void Message(const std::string &text);
    bool OutputsMayBeWritten();
    bool StartPublishing();
    std::unique_ptr<record::RowOutput> OpenOutput();
    bool OpenRecording();
    std::string LiveText(Clock::time_point start, const RecorderDisplay &display) const;
    bool CheckAfterTick(LiveLine &live, LoopEnd &end);
    bool CheckPublishing(LiveLine &live, LoopEnd &end);
    void StopPublishing();
    LoopEnd Loop(const RecorderDisplay &display, LiveLine &live);
    bool StopBeforeTick(Clock::time_point start, Clock::time_point next, LoopEnd &end);
    int Finish(int status, const std::string &reason);
    int Outputs(int status);

    const RecorderOptions &options_;
    LinkSession &link_;
    std::ostream &rowsOut_;
    std::FILE *messages_;
    // Declared before the recording, which tells it of its end as it goes.
    std::unique_ptr<RowPublishing> publishing_;
    std::string mqttProblem_; // the last reason told, so each is told once
    std::unique_ptr<record::Recording> recording_;
    record::RotatingCsvOutput *rotating_ = nullptr; // the recording's output, when rotating
    bool writeFailed_ = false;
    KeptRows kept_;
    long long overruns_ = 0;
};

} // namespace veltar::recorder
