#pragma once

#include "result.h"
#include "row_output.h"
#include "tick_row.h"

#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace veltar::record {

// The reasons OpenFile ends its message with when it leaves an existing file
// alone because of the ExistingFile asked for, so that a caller can say how
// to ask otherwise.
inline constexpr std::string_view FileExistsReason = "the file exists";
inline constexpr std::string_view OlderHeaderReason
    = "written before the config column, so new rows would not match its header; nothing "
      "appended";

// What to do when the file to write already exists.
enum class ExistingFile {
    Refuse, // fail and leave it untouched
    Append, // add rows after its own, without a second header
    Replace, // start it afresh
};

// Writes a recording as CSV (csv_format.h), one line per row, each handed to
// the system at once: a crash or a kill loses at most the row being written
// and never leaves a torn line before it. Writing to a file also has each
// row put on the disk at once, by a thread of its own, so that a slow disk
// never holds up the next tick; closing waits for the last row to be on it.
class DiskSyncer;

class CsvWriter final : public RowOutput
{
public:
    // Rows to the file at `path`, header first unless appending to a file
    // that already has rows. Refuse fails on an existing file; Append fails
    // on a file whose first line is not the header (it is some other file),
    // and starts on a new line when the last one was cut off. A one-line
    // reason, starting with the path, when the file cannot be opened or
    // written.
    static Result<std::unique_ptr<CsvWriter>> OpenFile(
        const std::filesystem::path &path, ExistingFile existing);
    // Rows to a stream (standard output), header first; flushed per row.
    static std::unique_ptr<CsvWriter> ToStream(std::ostream &out);

    ~CsvWriter() override;
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    // One row, written and flushed. False when it could not be written
    // (the disk full, the pipe closed); the writer then stays failed.
    bool Write(const TickRow &row);
    // The same with the row's line already made.
    bool Write(const TickRow &row, std::string_view line) override;
    // Rows written by this writer (not counting rows appended to).
    long long Rows() const override { return rows_; }
    bool Failed() const override { return failed_; }
    // Flushes and closes; false when anything failed. Also done on destruction.
    bool Close() override;

private:
    CsvWriter() = default;
    bool WriteText(std::string_view text);

    std::FILE *file_ = nullptr;
    std::unique_ptr<DiskSyncer> syncer_;
    std::ostream *stream_ = nullptr;
    long long rows_ = 0;
    bool failed_ = false;
};

} // namespace veltar::record
