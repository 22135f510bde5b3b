#pragma once

#include "csv_writer.h"
#include "recording_listener.h"
#include "row_output.h"
#include "run_figures.h"
#include "sidecar.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace veltar::record {

// How a recording's rows are spread over files.
struct RotationSettings
{
    // "run.csv": the files are run-YYYYMMDDTHHMMSSZ.csv, never run.csv itself.
    std::filesystem::path base;
    // A new file at every multiple of this in UTC (midnight for a day).
    std::chrono::seconds period {86400};
    // The newest files of the name kept, the one being written included;
    // none: every file is kept.
    std::optional<long long> keep;
    // What to do when a file of the same name exists already.
    ExistingFile existing = ExistingFile::Refuse;
};

// The file of the rows from `time` on: "run-20261217T092653Z.csv" beside
// the base "run.csv" (the time to the second, UTC).
std::filesystem::path RotatedFilePath(
    const std::filesystem::path &base, std::chrono::system_clock::time_point time);

// Whether `name` is a file of the base's (stem, "-", the time, extension).
bool IsRotatedFileOf(const std::filesystem::path &base, const std::string &name);

// Writes a recording's rows into one file per period, each a whole recording
// of its own: its header, its rows (elapsed_s going on from the session's
// start), and its sidecar, written when the file opens, again when the
// recording's info changes, and at its end with its rows and the figures of
// its rows. A row goes to the file of the period its tick started in, so no
// row is lost, doubled or cut at a boundary; a clock set back stays in the
// current file. A row that cannot be written fails the output and keeps
// every row written before it.
//
// The recording tells it of its info and its end as a listener; the
// recording itself writes no sidecar of its own.
class RotatingCsvOutput final : public RowOutput, public RecordingListener
{
public:
    explicit RotatingCsvOutput(RotationSettings settings);
    ~RotatingCsvOutput() override;
    RotatingCsvOutput(const RotatingCsvOutput &) = delete;
    RotatingCsvOutput &operator=(const RotatingCsvOutput &) = delete;

    bool Write(const TickRow &row, std::string_view line) override;
    long long Rows() const override { return rows_; }
    bool Failed() const override { return failed_; }
    bool Close() override;

    void InfoChanged(const SidecarInfo &info) override;
    void Stopped(const SidecarInfo &info) override;

    // The file being written; empty before the first row.
    const std::filesystem::path &CurrentFile() const { return current_; }
    // What went wrong (a file that could not be opened, a sidecar or an old
    // file that could not be written or removed), once; empty when nothing.
    std::string TakeError();

private:
    bool Open(const TickRow &row);
    void EndFile();
    SidecarInfo FileInfo() const;
    void WriteFileSidecar(const SidecarInfo &info);
    void RemoveOldFiles();
    void Note(const std::string &error);

    RotationSettings settings_;
    std::unique_ptr<CsvWriter> writer_;
    std::filesystem::path current_;
    std::optional<long long> period_; // the current file's period, counted from 1970
    SidecarInfo session_; // the recording's info, as last told
    std::chrono::system_clock::time_point fileStart_; // the current file's first row
    RunFigures figures_; // of the current file's rows
    long long fileRows_ = 0;
    long long rows_ = 0;
    bool failed_ = false;
    bool closed_ = false;
    bool closeFailed_ = false;
    std::string error_;
};

} // namespace veltar::record
