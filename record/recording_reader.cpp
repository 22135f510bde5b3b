/*
 * Turns a recording's CSV text into a LoadedRecording as the text arrives. Feed adds each piece to
 * a buffer, and TakeRecords has the splitter cut whole records from the unread part: the first
 * goes to TakeHeader, each later one to TakeRow. TakeRow checks every field, keeps the channel
 * codes as three bytes, shares one entry per distinct config and message, places the row on a
 * single time axis across sessions, and adds it to the summary. The first error is kept and
 * returned by every later call. Finish reads what is left, notes a cut-short last line and hands
 * the recording out; ReadRecordingFile drives all this from a file in 4 MiB pieces.
 */
#include "recording_reader.h"

#include "measurement.h"
#include "open_file.h"
#include "row_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace veltar::record {

namespace {

// The header with the config column, in order; TakeHeader builds the header without it by taking
// out index 7.
constexpr std::array<std::string_view, 10> Columns = {"time_utc", "elapsed_s", "ch1_V", "ch1_code",
    "ch2_V", "ch2_code", "temp_C", "config", "status", "message"};

// The column name of field i of a line under a header with or without config.
std::string_view ColumnName(std::size_t i, bool configColumn)
{
    // Without config, every field from index 7 on sits one column earlier, so the index moves past
    // config: field 7 of such a line is status, field 8 is message.
    if (!configColumn && i >= 7)
        ++i;
    // An index past the last column is named message.
    return i < Columns.size() ? Columns[i] : std::string_view("message");
}

// Keeps the buffer from growing without end when most of it was read.
constexpr std::size_t CompactAbove = 1 << 16;

} // namespace

RecordingReader::RecordingReader(std::optional<DeviceConfig> fallback)
    : fallback_(fallback)
{ }

void RecordingReader::Reserve(std::size_t rows)
{
    recording_.rows_.reserve(rows);
}

Error RecordingReader::AtLine(
    std::int64_t line, std::size_t field, const std::string &problem) const
{
    return Fail("line " + std::to_string(line) + ", "
        + std::string(ColumnName(field, configColumn_)) + ": " + problem);
}

Result<void> RecordingReader::Feed(std::string_view piece)
{
    if (failure_)
        return *failure_;
    // The read part is dropped only past 64 KiB, or when all of it was read, so the erase that
    // moves the unread tail runs rarely; an unfinished record stays at the front and the new piece
    // goes after it.
    if (consumed_ > CompactAbove || consumed_ == buffer_.size()) {
        buffer_.erase(0, consumed_);
        consumed_ = 0;
    }
    buffer_.append(piece);
    Result<void> taken = TakeRecords();
    if (!taken) {
        // Kept as the reader's failure, so Finish returns it too.
        failure_ = Error {taken.Message()};
        return taken;
    }
    // The listener hears of rows only after the whole piece was taken without error.
    TellRows();
    return {};
}

void RecordingReader::TellRows()
{
    // told_ makes sure each row is told once: the range given is the rows added since the last
    // call, and nothing is told when none were added.
    if (listener_ && told_ < recording_.Size()) {
        listener_(recording_, told_, recording_.Size());
        told_ = recording_.Size();
    }
}

Result<void> RecordingReader::TakeRecords()
{
    for (;;) {
        // A short row is let pass only while nothing follows it; once more text lies after it, it
        // cannot be a cut-short last line, and reading fails.
        if (consumed_ < buffer_.size() && shortLine_ != 0)
            return Fail("line " + std::to_string(shortLine_) + ": " + std::to_string(shortFields_)
                + " fields, a row has " + std::to_string(fieldCount_));
        std::size_t next = 0;
        int lineEnds = 0;
        // On a whole record, `next` is where the following record starts and lineEnds counts the
        // line ends it spans, so line_ keeps following the text's lines.
        const auto outcome = splitter_.Split(buffer_, consumed_, next, lineEnds);
        // consumed_ stays at the record's start, so the same record is split again once the next
        // piece has been added.
        if (outcome == CsvRecordSplitter::Outcome::Incomplete)
            return {};
        if (outcome == CsvRecordSplitter::Outcome::Malformed)
            return AtLine(line_, splitter_.ProblemField(), splitter_.Problem());
        // The Take functions report errors at the record's first line; line_ moves only after the
        // record was taken.
        recordLine_ = line_;
        const auto &fields = splitter_.Fields();
        Result<void> taken = headerRead_ ? TakeRow(fields) : TakeHeader(fields);
        if (!taken)
            return taken;
        // consumed_ moves past a record only once it was taken, so a failing record is never
        // skipped.
        consumed_ = next;
        line_ += lineEnds;
    }
}

Result<void> RecordingReader::TakeHeader(const std::vector<std::string_view> &fields)
{
    std::vector<std::string_view> without(Columns.begin(), Columns.end());
    without.erase(without.begin() + 7);
    // The header must match one of the two lists exactly, in names, order and count; a header with
    // an extra or a missing name fails.
    const bool withConfig
        = std::equal(fields.begin(), fields.end(), Columns.begin(), Columns.end());
    if (!withConfig && fields != without)
        return Fail("line 1: not a recording's header (time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,"
                    "ch2_code,temp_C,config,status,message, or the same without config)");
    headerRead_ = true;
    configColumn_ = withConfig;
    // From here on every row must have this many fields: 10 with config, 9 without.
    fieldCount_ = fields.size();
    // The scale comes from the config column, else from the fallback given by the sidecar, else it
    // is unknown and a note says so.
    recording_.source_ = withConfig ? ConfigSource::Column
        : fallback_                 ? ConfigSource::Sidecar
                                    : ConfigSource::Unknown;
    if (recording_.source_ == ConfigSource::Unknown)
        recording_.notes_.emplace_back("the file has no config column and no sidecar beside it: "
                                       "its configuration is unknown, figures in codes only");
    return {};
}

Result<void> RecordingReader::TakeChannel(
    const std::vector<std::string_view> &fields, std::size_t first, int channel, StoredRow &row)
{
    const std::string_view volts = fields[first];
    const std::string_view code = fields[first + 1];
    // A channel with no code is absent and sets no flag, but volts without a code is an error.
    if (code.empty()) {
        if (!volts.empty())
            return AtLine(recordLine_, first, "volts without a code");
        return {};
    }
    // Only the code is kept; volts is checked to be a decimal and then dropped.
    const Result<std::int32_t> value = ReadCode(code);
    if (!value)
        return AtLine(recordLine_, first + 1, value.Message());
    if (!volts.empty()) {
        const Result<void> checked = CheckDecimal(volts);
        if (!checked)
            return AtLine(recordLine_, first, checked.Message());
    }
    // The code is kept as its low 24 bits, most significant byte first: 0x012345 gives 0x01, 0x23,
    // 0x45.
    auto &bytes = channel == 1 ? row.code1 : row.code2;
    bytes = {static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 8),
        static_cast<std::uint8_t>(*value)};
    row.flags |= channel == 1 ? StoredFlag::Channel1 : StoredFlag::Channel2;
    // A code whose volts are empty marks the channel as full scale.
    if (volts.empty())
        row.flags |= channel == 1 ? StoredFlag::Channel1FullScale : StoredFlag::Channel2FullScale;
    return {};
}

// Gives the index of the entry shared by rows with the same mode, both gains and message, adding a
// new entry when none matches.
Result<std::uint16_t> RecordingReader::EntryOf(const DeviceConfig &config, std::string_view message)
{
    auto &entries = recording_.entries_;
    const auto same = [&](const LoadedRecording::Entry &entry) {
        return entry.config.Mode == config.Mode && entry.config.Gain1 == config.Gain1
            && entry.config.Gain2 == config.Gain2 && entry.message == message;
    };
    // Rows mostly repeat the row before.
    if (!recording_.rows_.empty() && same(entries[recording_.rows_.back().entry]))
        return recording_.rows_.back().entry;
    // Otherwise every entry is compared in turn.
    const auto found = std::find_if(entries.begin(), entries.end(), same);
    if (found != entries.end())
        return static_cast<std::uint16_t>(found - entries.begin());
    // Indexes must fit a uint16_t: once 65536 entries exist, the next one would need index 65536,
    // so it fails.
    if (entries.size() > std::numeric_limits<std::uint16_t>::max())
        return Fail("more than 65536 different configurations and messages");
    // Each entry keeps what CodeToVolts gives for code 1 at each channel's gain in this mode,
    // worked out once for all rows that share it.
    entries.push_back(
        {config, std::string(message), CodeToVolts(1, GainFactor(config.Gain1), config.Mode),
            CodeToVolts(1, GainFactor(config.Gain2), config.Mode)});
    return static_cast<std::uint16_t>(entries.size() - 1);
}

Result<void> RecordingReader::TakeRow(const std::vector<std::string_view> &fields)
{
    // More fields than the header has fails at once. Fewer is only noted, because the row may be a
    // cut-short last line; TakeRecords and Finish decide.
    if (fields.size() > fieldCount_)
        return Fail("line " + std::to_string(recordLine_) + ": " + std::to_string(fields.size())
            + " fields, a row has " + std::to_string(fieldCount_));
    if (fields.size() < fieldCount_) {
        shortLine_ = recordLine_;
        shortFields_ = fields.size();
        return {};
    }
    const Result<std::int64_t> utc = ReadUtcMillis(fields[0]);
    if (!utc)
        return AtLine(recordLine_, 0, utc.Message());
    const Result<std::int64_t> elapsed = ReadElapsedMillis(fields[1]);
    if (!elapsed)
        return AtLine(recordLine_, 1, elapsed.Message());
    StoredRow row;
    for (const int channel : {1, 2}) {
        // Channel 1's volts and code are fields 2 and 3; channel 2's are fields 4 and 5.
        Result<void> taken = TakeChannel(fields, channel == 1 ? 2 : 4, channel, row);
        if (!taken)
            return taken;
    }
    // An empty temp_C means no temperature. A value that reads is kept in tenths and counted.
    if (!fields[6].empty()) {
        const Result<std::int16_t> tenths = ReadTenths(fields[6]);
        if (!tenths)
            return AtLine(recordLine_, 6, tenths.Message());
        row.tenths = *tenths;
        row.flags |= StoredFlag::Temperature;
        ++recording_.temperatureRows_;
    }
    // Without the config column, each row gets the fallback, or a default DeviceConfig when there
    // is none.
    DeviceConfig config = fallback_.value_or(DeviceConfig {});
    if (configColumn_) {
        const Result<DeviceConfig> read = ReadConfig(fields[7]);
        if (!read)
            return AtLine(recordLine_, 7, read.Message());
        config = *read;
    }
    // status and message sit one field earlier when there is no config column.
    const std::size_t statusField = configColumn_ ? 8 : 7;
    const Result<RowStatus> status = ReadStatus(fields[statusField]);
    if (!status)
        return AtLine(recordLine_, statusField, status.Message());
    const std::string_view message = fields[statusField + 1];
    // An ok row must have an empty message; any other status may carry one.
    if (*status == RowStatus::Ok && !message.empty())
        return AtLine(recordLine_, statusField + 1, "a message on an ok row");
    // The status value is merged into flags as it is, beside the channel and temperature bits.
    row.flags |= static_cast<std::uint8_t>(*status);
    const Result<std::uint16_t> entry = EntryOf(config, message);
    if (!entry)
        return AtLine(recordLine_, statusField + 1, entry.Message());
    row.entry = *entry;

    PlaceOnAxis(row, *utc, *elapsed);
    // The settling rule is asked about each row in file order, and its two answers are kept as the
    // two place bits.
    const RowPlace place = settlingRule_.PlaceAt(config, *elapsed, *status == RowStatus::NoLink);
    row.place = static_cast<std::uint8_t>(
        (place.newSet ? StoredPlace::NewSet : 0) | (place.settling ? StoredPlace::Settling : 0));
    // Summarise reads the row back from the recording, so it has to run after the push.
    recording_.rows_.push_back(row);
    Summarise(recording_.rows_.size() - 1);
    return {};
}

// Places the row on the recording's one time axis, starting a new session
// where elapsed_s goes back, and keeps how far its time_utc strays.
void RecordingReader::PlaceOnAxis(StoredRow &row, std::int64_t utc, std::int64_t elapsed)
{
    // The first row starts a session, and so does a row whose elapsed is smaller than the row
    // before; an equal elapsed stays in the session.
    if (recording_.sessions_.empty() || elapsed < previousElapsed_)
        StartSession(utc, elapsed);
    previousElapsed_ = elapsed;
    const Session &session = recording_.sessions_.back();
    row.axisMillis = elapsed + session.axisOffsetMillis;
    // Skew is how far time_utc lies from where the session's first row plus the elapsed time puts
    // it. A session starting at utc 1000 and elapsed 0 has, for a row at elapsed 500 and utc 1600,
    // a skew of 100.
    const std::int64_t skew
        = utc - (session.firstUtcMillis + (elapsed - session.firstElapsedMillis));
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    // Kept in 32 bits, so it is clamped to about 24.8 days either way; only the first clamped row
    // adds a note.
    row.clockSkewMillis = static_cast<std::int32_t>(std::clamp(skew, -most, most));
    if (skew != row.clockSkewMillis && !skewNoted_) {
        skewNoted_ = true;
        recording_.notes_.push_back("line " + std::to_string(recordLine_)
            + ": time_utc is more than 24 days away from elapsed_s; times from it are approximate");
    }
}

void RecordingReader::StartSession(std::int64_t utcMillis, std::int64_t elapsedMillis)
{
    auto &sessions = recording_.sessions_;
    // The first session gets offset 0, so its axis time is its own elapsed_s.
    Session session {recording_.rows_.size(), utcMillis, elapsedMillis, 0};
    if (!sessions.empty()) {
        // After the last session by the wall clock, never before its last row.
        const Session &first = sessions.front();
        // Where the wall clock puts this start on the first session's axis. With a first session
        // at utc 10000 and elapsed 0, a new one at utc 70000 lands at axis 60000.
        const std::int64_t byClock = first.firstElapsedMillis + (utcMillis - first.firstUtcMillis);
        // If the last row already lies later on the axis, the new session starts at that row
        // instead, so the axis never runs backward.
        const std::int64_t axis = std::max(byClock, recording_.rows_.back().axisMillis);
        session.axisOffsetMillis = axis - elapsedMillis;
    }
    sessions.push_back(session);
}

void RecordingReader::Summarise(std::size_t i)
{
    recording_.summary_.Add(
        {recording_.LineValue(i, 0), recording_.LineValue(i, 1), recording_.LineValue(i, 2)});
}

Result<LoadedRecording> RecordingReader::Finish()
{
    if (failure_)
        return *failure_;
    // Whole records left by the last Feed are taken here; a last record that is still incomplete
    // stays unread in the buffer.
    Result<void> taken = TakeRecords();
    if (!taken)
        return std::move(taken).TakeError();
    // With no header, an empty buffer means an empty file; any other text is a first line that did
    // not read or had no line end.
    if (!headerRead_) {
        if (buffer_.size() == consumed_)
            return Fail("the file is empty");
        return Fail("line 1: not a recording's header, or the header has no line end");
    }
    // Unread text here means a last line without a line end; otherwise a short last row may be
    // pending. Either one is left out with a note, not an error.
    if (consumed_ < buffer_.size())
        recording_.notes_.push_back("line " + std::to_string(line_)
            + ": the last line has no line end (a recording cut short) and was left out");
    else if (shortLine_ != 0)
        recording_.notes_.push_back("line " + std::to_string(shortLine_) + ": the last line has "
            + std::to_string(shortFields_) + " fields of " + std::to_string(fieldCount_)
            + " (a recording cut short) and was left out");
    TellRows();
    recording_.summary_.Finish();
    // The storage was reserved from the first piece's rows, and rows grow
    // longer as elapsed_s gains digits: what a long file leaves unused is
    // given back (one copy of the rows, a few percent of the load's time).
    if (recording_.rows_.capacity() > recording_.rows_.size() + recording_.rows_.size() / 100)
        recording_.rows_.shrink_to_fit();
    // recording_ is moved out next, so any later Feed or Finish fails with this message.
    failure_ = Error {"the reading has finished"};
    return std::move(recording_);
}

Result<LoadedRecording> ReadRecordingFile(const std::filesystem::path &path,
    std::optional<DeviceConfig> fallback,
    const std::function<bool(std::uint64_t, std::uint64_t)> &progress, const RowsListener &onRows)
{
    // The file is closed with fclose on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(
        veltar::OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return Fail(std::string("cannot be opened: ") + std::strerror(errno));
    std::error_code sizeError;
    // A size that cannot be found only skips the reservation and makes the progress total the
    // bytes read so far.
    const std::uint64_t size = std::filesystem::file_size(path, sizeError);
    RecordingReader reader(fallback);
    reader.ListenToRows(onRows);
    std::vector<char> piece(std::size_t {4} << 20);
    std::uint64_t done = 0;
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        if (got == 0) {
            // A read of 0 bytes ends the loop: at the end of the file, or with a failure when the
            // stream reports an error.
            if (std::ferror(file.get()))
                return Fail(std::string("cannot be read: ") + std::strerror(errno));
            break;
        }
        done += got;
        Result<void> fed = reader.Feed(std::string_view(piece.data(), got));
        if (!fed)
            return std::move(fed).TakeError();
        // The first piece tells how long a row is: the rows' storage then
        // grows once, to about what the file holds.
        if (done == got && !sizeError && reader.Rows() > 0)
            reader.Reserve(
                static_cast<std::size_t>(static_cast<double>(size) / static_cast<double>(got)
                    * static_cast<double>(reader.Rows()) * 1.02)
                + 16);
        // Without a known size, progress gets the bytes read as both values.
        if (progress && !progress(done, sizeError ? done : size))
            return Fail(std::string(CancelledMessage));
    }
    return reader.Finish();
}

} // namespace veltar::record
