#pragma once

// Reads a recording's CSV text back, piece by piece, into a LoadedRecording
// without keeping the text:
// - either header (with or without the config column);
// - a line whose elapsed_s is smaller than the line before starts a new
//   session, placed on the time axis after the last by its time_utc;
// - a last line without its line end, or with too few fields, is left out
//   with a note;
// - any other line that does not read stops the reading with an error that
//   names the line and the field.

#include "csv_record_splitter.h"
#include "loaded_recording.h"
#include "result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltar::record {

// Told of the rows as they are read: rows [first, end) of the recording
// being built were added, and the rows before `first` were told before.
// Called in the reader's thread; the recording may only be read during the call.
using RowsListener
    = std::function<void(const LoadedRecording &recording, std::size_t first, std::size_t end)>;

class RecordingReader
{
public:
    // fallback: the configuration of a file without the config column (from
    // its sidecar); none: the file's scale is unknown.
    explicit RecordingReader(std::optional<DeviceConfig> fallback = std::nullopt);

    // The next piece of the text. After an error every later call gives it again.
    Result<void> Feed(std::string_view piece);
    // The end of the text: the recording, or why it cannot be read.
    Result<LoadedRecording> Finish();
    // Expected rows, so that storage grows once.
    void Reserve(std::size_t rows);
    // Tells `listener` of the rows each piece completes, and at Finish() of
    // any left.
    void ListenToRows(RowsListener listener) { listener_ = std::move(listener); }
    std::size_t Rows() const { return recording_.Size(); }

private:
    Result<void> TakeRecords();
    Result<void> TakeHeader(const std::vector<std::string_view> &fields);
    Result<void> TakeRow(const std::vector<std::string_view> &fields);
    Result<void> TakeChannel(const std::vector<std::string_view> &fields, std::size_t first,
        int channel, StoredRow &row);
    Result<std::uint16_t> EntryOf(const DeviceConfig &config, std::string_view message);
    void StartSession(std::int64_t utcMillis, std::int64_t elapsedMillis);
    void PlaceOnAxis(StoredRow &row, std::int64_t utc, std::int64_t elapsed);
    void Summarise(std::size_t i);
    Error AtLine(std::int64_t line, std::size_t field, const std::string &problem) const;
    void TellRows();

    std::optional<DeviceConfig> fallback_;
    CsvRecordSplitter splitter_;
    std::string buffer_;
    std::size_t consumed_ = 0;
    std::int64_t line_ = 1; // the line at buffer_[consumed_]
    std::int64_t recordLine_ = 1; // the line the record being read starts on
    std::optional<Error> failure_;
    bool headerRead_ = false;
    bool configColumn_ = true;
    std::size_t fieldCount_ = 0;
    // A line with too few fields: fine as the last line, an error before another.
    std::int64_t shortLine_ = 0;
    std::size_t shortFields_ = 0;
    std::int64_t previousElapsed_ = -1;
    bool skewNoted_ = false;
    SettlingRule settlingRule_;
    LoadedRecording recording_;
    RowsListener listener_;
    std::size_t told_ = 0; // rows told to the listener
};

// Reads a whole file in pieces. progress(bytes read, file size) is called
// after every piece; when it returns false the reading stops with the error
// "cancelled". onRows, when given, is told of the rows as they are read.
Result<LoadedRecording> ReadRecordingFile(const std::filesystem::path &path,
    std::optional<DeviceConfig> fallback = std::nullopt,
    const std::function<bool(std::uint64_t, std::uint64_t)> &progress = {},
    const RowsListener &onRows = {});

// The message of a reading stopped by its progress function.
inline constexpr std::string_view CancelledMessage = "cancelled";

} // namespace veltar::record
