#pragma once

// A recording read back from its CSV file, kept compactly: 24 bytes a row
// (no text), the distinct configurations and messages in a small table, the
// sessions, the notes the reading made, and a min/max summary for charts.

#include "device_config.h"
#include "figure_row.h"
#include "row_summary.h"
#include "settling_rule.h"
#include "tick_row.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltar::record {

// One row in 24 bytes.
struct StoredRow
{
    // Time on the recording's one axis: the first session's elapsed_s, later
    // sessions placed after it by their time_utc.
    std::int64_t axisMillis = 0;
    // time_utc less the time elapsed_s gives it within the session.
    std::int32_t clockSkewMillis = 0;
    std::array<std::uint8_t, 3> code1 {};
    std::array<std::uint8_t, 3> code2 {};
    std::int16_t tenths = 0; // temperature, tenths of a degree
    std::uint16_t entry = 0; // the row's configuration and message in the table
    std::uint8_t flags = 0; // StoredFlag bits and the status
    std::uint8_t place = 0; // StoredPlace bits
};
static_assert(sizeof(StoredRow) == 24);

namespace StoredFlag {
inline constexpr std::uint8_t StatusMask = 0x03; // RowStatus
inline constexpr std::uint8_t Channel1 = 0x04; // channel 1 read and accepted
inline constexpr std::uint8_t Channel1FullScale = 0x08;
inline constexpr std::uint8_t Channel2 = 0x10;
inline constexpr std::uint8_t Channel2FullScale = 0x20;
inline constexpr std::uint8_t Temperature = 0x40;
} // namespace StoredFlag

// Where the settling rule, run over the whole file, put a row.
namespace StoredPlace {
inline constexpr std::uint8_t NewSet = 0x01;
inline constexpr std::uint8_t Settling = 0x02;
} // namespace StoredPlace

// A run of rows written without a restart: a line whose elapsed_s is
// smaller than the line before starts the next one.
struct Session
{
    std::size_t firstRow = 0;
    std::int64_t firstUtcMillis = 0; // time_utc of its first row
    std::int64_t firstElapsedMillis = 0; // elapsed_s of its first row
    std::int64_t axisOffsetMillis = 0; // axis time less elapsed_s
};

// Where the rows' configuration came from.
enum class ConfigSource {
    Column, // the file's config column
    Sidecar, // the sidecar beside a file without that column
    Unknown, // neither: one configuration of unknown scale
};

class LoadedRecording
{
public:
    std::size_t Size() const { return rows_.size(); }
    const StoredRow &At(std::size_t i) const { return rows_[i]; }

    double AxisSeconds(std::size_t i) const
    {
        return static_cast<double>(rows_[i].axisMillis) / 1000.0;
    }
    std::int64_t ElapsedMillis(std::size_t i) const;
    std::int64_t UtcMillis(std::size_t i) const;
    std::size_t SessionOf(std::size_t i) const;
    RowStatus Status(std::size_t i) const
    {
        return static_cast<RowStatus>(rows_[i].flags & StoredFlag::StatusMask);
    }
    const DeviceConfig &Config(std::size_t i) const { return entries_[rows_[i].entry].config; }
    const std::string &Message(std::size_t i) const { return entries_[rows_[i].entry].message; }
    // Channel 1 or 2 of a row, its volts under the row's configuration.
    ChannelValue Channel(std::size_t i, int channel) const;
    // The whole row as the recording made it (the temperature as written).
    TickRow Row(std::size_t i) const;
    // Only what the figures read of it: the same values as Row(i) gives.
    FigureRow Figures(std::size_t i) const
    {
        return FiguresOf(rows_[i], Config(i), ElapsedMillis(i));
    }
    // The same of a stored row copied out, given its configuration and its
    // elapsed_s in milliseconds.
    static FigureRow FiguresOf(
        const StoredRow &row, const DeviceConfig &config, std::int64_t elapsedMillis);
    // Where the settling rule put the row, the whole file seen from its
    // first row: a span's figures take their sets and settling from here.
    RowPlace Place(std::size_t i) const { return PlaceOf(rows_[i]); }
    static RowPlace PlaceOf(const StoredRow &row)
    {
        return {(row.place & StoredPlace::NewSet) != 0, (row.place & StoredPlace::Settling) != 0};
    }
    // What row i gives the chart's quantity q (0 and 1: the channels' volts,
    // 2: degrees): NaN for a row that is not ok or has no such reading.
    double LineValue(std::size_t i, std::size_t q) const;

    // The first row at or after an axis time (Size() when none), and the
    // first after it.
    std::size_t LowerBound(double axisSeconds) const;
    std::size_t UpperBound(double axisSeconds) const;
    // The axis times in milliseconds that those two compare with: the rows
    // from LowerBound(from) to UpperBound(to) are those whose axisMillis lies
    // in [AtOrAfterMillis(from), AtOrBeforeMillis(to)].
    static std::int64_t AtOrAfterMillis(double axisSeconds);
    static std::int64_t AtOrBeforeMillis(double axisSeconds);

    const std::vector<Session> &Sessions() const { return sessions_; }
    // The table of the rows' configurations and messages: StoredRow::entry
    // indexes it.
    std::size_t Entries() const { return entries_.size(); }
    const DeviceConfig &EntryConfig(std::size_t entry) const { return entries_[entry].config; }
    const std::vector<std::string> &Notes() const { return notes_; }
    const RowSummary &Summary() const { return summary_; }
    ConfigSource Source() const { return source_; }
    bool HasTemperature() const { return temperatureRows_ > 0; }
    // Memory the rows and the summary take.
    std::size_t Bytes() const;

private:
    friend class RecordingReader;

    struct Entry
    {
        DeviceConfig config;
        std::string message;
        // One code step of each channel in volts, as the conversion forms it.
        double step1 = 0;
        double step2 = 0;
    };

    std::vector<StoredRow> rows_;
    std::vector<Entry> entries_;
    std::vector<Session> sessions_;
    std::vector<std::string> notes_;
    RowSummary summary_;
    ConfigSource source_ = ConfigSource::Column;
    std::size_t temperatureRows_ = 0;
};

} // namespace veltar::record
