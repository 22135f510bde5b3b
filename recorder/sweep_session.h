#pragma once

#include "command_set.h"
#include "csv_writer.h"
#include "frame_library.h"
#include "live_line.h"
#include "poll_cycle.h"
#include "recorder_display.h"
#include "recorder_options.h"
#include "status_texts.h"
#include "sweep_options.h"
#include "sweep_plan.h"
#include "sweep_sink.h"
#include "sweep_table.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace veltar::recorder {

// One noise sweep from start to end: brings the link up once, then for each
// step writes its record, polls through the settling rows and takes N
// readings, each a new conversion (the poll interval a little longer than
// the conversion period). Each finished step goes to the table file at
// once; a lost link repeats the step after the link returns; a stop signal
// ends the sweep with the steps done. At the end the sidecar, the data-sheet
// table on `out` and the chart. Messages and the progress line go to
// `messages`.
class SweepSession
{
public:
    SweepSession(const RecorderOptions &options, const SweepOptions &sweep, FrameLibrary &library,
        std::FILE *out, std::FILE *messages);
    ~SweepSession();

    // Runs to the end; the exit status (0 also when stopped by a signal).
    int Run();
    const std::vector<SweepResult> &Results() const { return results_; }

private:
    bool OpenFiles();
    bool BringUp();
    bool WriteStepConfiguration();
    // One step; false when the sweep must end (a stop, a failed write).
    bool RunStep(std::size_t index);
    bool StepDone(std::size_t index, const class SweepStepFigures &figures);
    void ShowProgress(std::size_t index, std::size_t counted);
    int Finish(const std::string &stopReason, int status);
    void Message(const std::string &text);

    const RecorderOptions &options_;
    const SweepOptions &sweep_;
    FrameLibrary &library_;
    std::FILE *out_;
    std::FILE *messages_;
    std::vector<SweepStep> steps_;
    DeviceConfig config_; // the record the cycle writes and polls under
    StatusTexts texts_;
    RecorderDisplay display_;
    CommandSet commands_;
    std::unique_ptr<record::CsvWriter> raw_;
    SweepSink sink_;
    PollCycle cycle_;
    LiveLine live_;
    std::FILE *table_ = nullptr;
    std::vector<SweepResult> results_;
    std::chrono::system_clock::time_point start_;
    std::chrono::steady_clock::time_point startMonotonic_;
    bool failed_ = false;
};

} // namespace veltar::recorder
