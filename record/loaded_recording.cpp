/*
 * Answers per-row questions about a recording held as compact stored rows grouped into sessions.
 * Each row carries one axis time in milliseconds; the session that holds it, found by binary
 * search on the sessions' first rows, supplies the offsets that turn it into elapsed and UTC
 * times. Channel values are rebuilt from the stored 24-bit codes and flags, volts with the step of
 * the row's configuration entry, so Row gives back a TickRow and FiguresOf a FigureRow. LowerBound
 * and UpperBound map axis seconds to row indices by binary search over rows_, which they need
 * ordered by axisMillis.
 */
#include "loaded_recording.h"

#include "measurement.h"
#include "noise_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltar::record {

namespace {

std::int32_t CodeOf(const std::array<std::uint8_t, 3> &bytes)
{
    // Bytes go most significant first: 12 34 56 gives 0x123456, a value that stays within
    // 0..0xFFFFFF.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(bytes[0]) << 16)
        | (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[2]);
}

} // namespace

std::size_t LoadedRecording::SessionOf(std::size_t i) const
{
    // upper_bound finds the first session starting after row i, and the one before it holds i:
    // with sessions at rows 0 and 100, row 99 falls in session 0 and row 100 in session 1.
    const auto after = std::upper_bound(sessions_.begin(), sessions_.end(), i,
        [](std::size_t row, const Session &session) { return row < session.firstRow; });
    return after == sessions_.begin() ? 0 : static_cast<std::size_t>(after - sessions_.begin()) - 1;
}

std::int64_t LoadedRecording::ElapsedMillis(std::size_t i) const
{
    return rows_[i].axisMillis - sessions_[SessionOf(i)].axisOffsetMillis;
}

std::int64_t LoadedRecording::UtcMillis(std::size_t i) const
{
    const Session &session = sessions_[SessionOf(i)];
    // The session's first UTC time plus how far this row's elapsed time lies past that first
    // row's, plus the row's own skew: first UTC 1000, first elapsed 0, row elapsed 2500 and skew 3
    // give 3503.
    return session.firstUtcMillis
        + (rows_[i].axisMillis - session.axisOffsetMillis - session.firstElapsedMillis)
        + rows_[i].clockSkewMillis;
}

ChannelValue LoadedRecording::Channel(std::size_t i, int channel) const
{
    const StoredRow &row = rows_[i];
    const std::uint8_t present = channel == 1 ? StoredFlag::Channel1 : StoredFlag::Channel2;
    const std::uint8_t fullScale
        = channel == 1 ? StoredFlag::Channel1FullScale : StoredFlag::Channel2FullScale;
    ChannelValue value;
    if ((row.flags & present) == 0)
        return value;
    value.present = true;
    value.fullScale = (row.flags & fullScale) != 0;
    value.code = CodeOf(channel == 1 ? row.code1 : row.code2);
    // A full-scale code is kept but gives no volts; volts keeps its default.
    if (!value.fullScale) {
        // The conversion's own arithmetic (CodeToVolts) with its step kept:
        // the product in extended precision, rounded once to double.
        const Entry &entry = entries_[row.entry];
        value.volts = static_cast<double>(
            static_cast<long double>(SignedCode(value.code, entry.config.Mode))
            * static_cast<long double>(channel == 1 ? entry.step1 : entry.step2));
    }
    return value;
}

TickRow LoadedRecording::Row(std::size_t i) const
{
    TickRow row;
    // Within what the clock holds, whatever a damaged file's times add up to.
    constexpr std::int64_t most = 9'000'000'000'000; // milliseconds, about 2255
    row.time = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(std::clamp(UtcMillis(i), -most, most)));
    row.elapsed = static_cast<double>(ElapsedMillis(i)) / 1000.0;
    row.config = Config(i);
    row.channel1 = Channel(i, 1);
    row.channel2 = Channel(i, 2);
    row.hasTemperature = (rows_[i].flags & StoredFlag::Temperature) != 0;
    // Tenths back to degrees: 215 gives 21.5.
    row.temperature = row.hasTemperature ? static_cast<long double>(rows_[i].tenths) / 10 : 0;
    row.status = Status(i);
    row.message = Message(i);
    return row;
}

FigureRow LoadedRecording::FiguresOf(
    const StoredRow &stored, const DeviceConfig &config, std::int64_t elapsedMillis)
{
    FigureRow row;
    row.elapsed = static_cast<double>(elapsedMillis) / 1000.0;
    row.config = config;
    row.channel1 = {(stored.flags & StoredFlag::Channel1) != 0,
        (stored.flags & StoredFlag::Channel1FullScale) != 0, CodeOf(stored.code1)};
    row.channel2 = {(stored.flags & StoredFlag::Channel2) != 0,
        (stored.flags & StoredFlag::Channel2FullScale) != 0, CodeOf(stored.code2)};
    row.hasTemperature = (stored.flags & StoredFlag::Temperature) != 0;
    row.temperature = row.hasTemperature ? static_cast<long double>(stored.tenths) / 10 : 0;
    // The bits under StatusMask are taken as the RowStatus value itself.
    row.status = static_cast<RowStatus>(stored.flags & StoredFlag::StatusMask);
    return row;
}

double LoadedRecording::LineValue(std::size_t i, std::size_t q) const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const StoredRow &row = rows_[i];
    // Rows whose status is not Ok give NaN; q 0 and 1 pick channels 1 and 2, q 2 the temperature.
    if ((row.flags & StoredFlag::StatusMask) != static_cast<std::uint8_t>(RowStatus::Ok))
        return none;
    if (q == 2)
        return (row.flags & StoredFlag::Temperature) != 0 ? row.tenths / 10.0 : none;
    const ChannelValue value = Channel(i, static_cast<int>(q) + 1);
    return value.present && !value.fullScale ? value.volts : none;
}

std::int64_t LoadedRecording::AtOrAfterMillis(double axisSeconds)
{
    // The negated test also sends NaN to the low end, and seconds beyond ±1e15 are clamped before
    // the product could leave the int64 range.
    if (!(axisSeconds > -1e15))
        return std::numeric_limits<std::int64_t>::min();
    if (!(axisSeconds < 1e15))
        return std::numeric_limits<std::int64_t>::max();
    // The 1e-6 ms slack absorbs rounding in the product: 1234.0000001 still gives 1234, not 1235,
    // while 1234.5 gives 1235.
    return static_cast<std::int64_t>(std::ceil(axisSeconds * 1000.0 - 1e-6));
}

std::int64_t LoadedRecording::AtOrBeforeMillis(double axisSeconds)
{
    if (!(axisSeconds > -1e15))
        return std::numeric_limits<std::int64_t>::min();
    if (!(axisSeconds < 1e15))
        return std::numeric_limits<std::int64_t>::max();
    // The mirror of the above: floor with the slack added, so 1233.9999999 still counts as 1234.
    return static_cast<std::int64_t>(std::floor(axisSeconds * 1000.0 + 1e-6));
}

// The reader keeps axis times between the years 1970 and 2200 and elapsed_s
// below 10^9 s, far inside the int64 range: the least and the greatest
// thresholds above take every row and none.
std::size_t LoadedRecording::LowerBound(double axisSeconds) const
{
    // The first row whose axis time is at or after the rounded threshold.
    const std::int64_t millis = AtOrAfterMillis(axisSeconds);
    return static_cast<std::size_t>(
        std::lower_bound(rows_.begin(), rows_.end(), millis,
            [](const StoredRow &row, std::int64_t value) { return row.axisMillis < value; })
        - rows_.begin());
}

std::size_t LoadedRecording::UpperBound(double axisSeconds) const
{
    const std::int64_t millis = AtOrBeforeMillis(axisSeconds);
    // One past the last row at or before the threshold, so LowerBound and UpperBound together give
    // the half-open range of rows inside an interval.
    return static_cast<std::size_t>(
        std::upper_bound(rows_.begin(), rows_.end(), millis,
            [](std::int64_t value, const StoredRow &row) { return value < row.axisMillis; })
        - rows_.begin());
}

std::size_t LoadedRecording::Bytes() const
{
    // Counts the rows' reserved capacity, not only those in use, plus what the summary reports.
    return rows_.capacity() * sizeof(StoredRow) + summary_.Bytes();
}

} // namespace veltar::record
