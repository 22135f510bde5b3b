#pragma once

#include "csv_writer.h"
#include "row_builder.h"
#include "run_figures.h"
#include "sidecar.h"
#include "tick_outcome.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace veltar {

// One recording from the window: every tick's row into a CSV file and the
// sidecar beside it, as the headless recorder writes them. The sidecar is
// written at the start and replaced at the end with the row count and the
// noise figures of the whole run.
class RecordingSession
{
public:
    // Opens the file (replacing it when `replace`, else refusing an existing
    // one) and writes the header and the first sidecar. `info` carries the
    // program, port, identity, configuration and thermometer choice; its
    // start time is set here. Null with a one-line reason in `error`.
    static std::unique_ptr<RecordingSession> Start(const std::filesystem::path &path, bool replace,
        record::SidecarInfo info, std::string &error);
    ~RecordingSession();
    RecordingSession(const RecordingSession &) = delete;
    RecordingSession &operator=(const RecordingSession &) = delete;

    // Writes the tick's row, if it makes one. A bring-up that received an
    // identity updates the identity the final sidecar gives. False when the
    // row could not be written: the session has then failed, and every row
    // before it is in the file.
    bool Tick(const TickOutcome &tick);
    // Closes the file and replaces the sidecar with the final one (`reason`:
    // "operator", "exit" or "error"). False with a reason in `error` when
    // either failed. Done once; later calls return true.
    bool Stop(const std::string &reason, std::string &error);

    const std::filesystem::path &Path() const { return path_; }
    long long Rows() const { return writer_->Rows(); }
    bool Failed() const { return writer_->Failed(); }
    std::chrono::steady_clock::time_point Started() const { return started_; }

private:
    RecordingSession(std::filesystem::path path, std::unique_ptr<record::CsvWriter> writer,
        record::SidecarInfo info);

    std::filesystem::path path_;
    std::unique_ptr<record::CsvWriter> writer_;
    record::SidecarInfo info_;
    record::RowBuilder builder_;
    record::RunFigures figures_;
    std::chrono::steady_clock::time_point started_;
    bool stopped_ = false;
};

} // namespace veltar
