/*
 * Writes one recorded row as a CSV line: UTC time, elapsed seconds, two channels as volts and hex
 * code, temperature, config bytes, status and message. Numbers are built from integers or with the
 * separator fixed to ".". AsWritten rounds a row's numbers the way the line writes them, so that
 * values kept in memory equal those in the file.
 */
#include "csv_format.h"

#include "fixed_notation.h"
#include "measurement.h"
#include "row_builder.h"
#include "row_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace veltar::record {

namespace {

constexpr std::string_view Separator = ".";

// Elapsed seconds with three decimals, rounded to the nearest millisecond,
// from integers so that no locale touches it.
std::string ElapsedText(double seconds)
{
    const long long millis = ElapsedMillis(seconds);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%lld.%03lld", millis / 1000, millis % 1000);
    return text;
}

std::string WrittenTemperature(long double degrees)
{
    return FormatFixed(degrees, 3, 1, Separator);
}

void AppendChannel(std::string &line, const ChannelValue &value)
{
    if (value.present) {
        if (!value.fullScale)
            line += VoltsText(value.volts, Separator);
        // A full-scale reading leaves the volts field empty but still writes its code. An absent
        // channel gives two empty fields.
        line += ",0x";
        // The mask keeps the low 24 bits, so a code of -1 is passed on as 0xFFFFFF.
        line += CodeText(value.code & 0xFFFFFF);
        line += ',';
        return;
    }
    line += ",,";
}

} // namespace

long long ElapsedMillis(double seconds)
{
    // The negated test also sends NaN to 0.
    if (!(seconds >= 0))
        return 0;
    // Within what the text and a long long hold, whatever the clock gave.
    constexpr double most = 9e15;
    // Adding 0.5 before truncation rounds to the nearest millisecond: 2.0006 s gives 2000.6 + 0.5,
    // truncated to 2001.
    return static_cast<long long>(std::min(seconds * 1000.0, most) + 0.5);
}

TickRow AsWritten(TickRow row)
{
    row.elapsed = static_cast<double>(ElapsedMillis(row.elapsed)) / 1000.0;
    if (row.hasTemperature) {
        // The temperature is read back from its written text so that it equals what the file
        // holds. If that text cannot be read back, it is rounded to tenths directly.
        const Result<std::int16_t> tenths = ReadTenths(WrittenTemperature(row.temperature));
        row.temperature = tenths ? static_cast<long double>(*tenths) / 10
                                 : std::round(row.temperature * 10) / 10;
    }
    return row;
}

std::string_view StatusToken(RowStatus status)
{
    switch (status) {
    case RowStatus::Ok:
        return "ok";
    case RowStatus::NoLink:
        return "no_link";
    case RowStatus::UnitError:
        return "unit_error";
    }
    // Reached only for a value outside the enumerators.
    return "unit_error";
}

std::string CsvField(std::string_view text)
{
    // Only a field holding a comma, quote, CR or LF is quoted, with each quote inside doubled: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string UtcTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(time);
    const auto days = floor<std::chrono::days>(millis);
    const year_month_day date {days};
    const hh_mm_ss clock {millis - days};
    char text[40] = {};
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
        static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
        static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string ConfigText(const DeviceConfig &config)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", config.Mode, config.Gain1, config.Gain2);
    return text;
}

std::string CsvLine(const TickRow &row)
{
    std::string line = UtcTimestamp(row.time);
    line += ',';
    line += ElapsedText(row.elapsed);
    line += ',';
    AppendChannel(line, row.channel1);
    AppendChannel(line, row.channel2);
    if (row.hasTemperature)
        line += WrittenTemperature(row.temperature);
    line += ',';
    line += ConfigText(row.config);
    line += ',';
    line += StatusToken(row.status);
    line += ',';
    // The message column stays empty on ok rows.
    if (row.status != RowStatus::Ok)
        line += CsvField(row.message);
    line += '\n';
    return line;
}

} // namespace veltar::record
