// The CSV line of each kind of row, against its exact text, in the C locale
// and under a locale whose decimal separator is a comma.
#include "comma_locale.h"
#include "csv_format.h"
#include "device_config.h"
#include "measurement.h"
#include "tick_row.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace veltar::record {
namespace {

using namespace std::chrono;

// Every row shares this instant, so each expected line starts with the same timestamp, including
// its .512 milliseconds.
const system_clock::time_point Time = sys_days {2026y / 12 / 17} + 9h + 26min + 53s + 512ms;

// A channel with a code and its volts; the second flag stays false, unlike AtFullScale, whose rows
// print the code with an empty volts cell.
ChannelValue InRange(std::int32_t code, double volts)
{
    return {true, false, code, volts};
}
// Volts of a code at gain 1, bipolar ±2.5 V, as the conversion gives them.
double Bipolar(std::int32_t code)
{
    return CodeToVolts(code, 1, 0);
}
ChannelValue AtFullScale(std::int32_t code)
{
    return {true, true, code};
}

// The message defaults to empty and the configuration to all zeros, which prints as 0x000000.
TickRow Row(double elapsed, ChannelValue ch1, ChannelValue ch2, bool hasTemperature,
    long double temperature, RowStatus status, std::string message = {}, DeviceConfig config = {})
{
    TickRow row;
    row.time = Time;
    row.elapsed = elapsed;
    row.config = config;
    row.channel1 = ch1;
    row.channel2 = ch2;
    row.hasTemperature = hasTemperature;
    row.temperature = temperature;
    row.status = status;
    row.message = std::move(message);
    return row;
}

struct Case
{
    const char *name;
    TickRow row;
    std::string line;
};

// The rows carry the volts the conversion gives; the texts are worked out by
// hand: bipolar ±2.5 V at gain 1 steps
// 5 / 16777215 V per code, so 0x400000 is 1.2500000745 V and 0x000001 is
// 0.000000298 V; at gain 128 and ±1.25 V one step is 5 / 2^24 / 256 ≈ 1.16 nV.
const Case Cases[] = {
    {"ok with the thermometer",
        Row(0.5, InRange(0x400000, Bipolar(0x400000)), InRange(0x000001, Bipolar(1)), true, 25.5L,
            RowStatus::Ok),
        "2026-12-17T09:26:53.512Z,0.500,1.250000075,0x400000,0.000000298,0x000001,25.5,0x000000,ok,"
        "\n"},
    {"negative volts, elapsed rounded to the millisecond",
        Row(1234.5678, InRange(0xC00000, Bipolar(0xC00000)), InRange(0xFFFFFF, Bipolar(0xFFFFFF)),
            true, -0.25L, RowStatus::Ok),
        "2026-12-17T09:26:53.512Z,1234.568,-1.250000075,0xC00000,-0.000000298,0xFFFFFF,-0.3,"
        "0x000000,ok,"
        "\n"},
    {"full scale: codes without volts",
        Row(1, AtFullScale(0x7FFFFF), AtFullScale(0x800000), true, 21.0L, RowStatus::Ok),
        "2026-12-17T09:26:53.512Z,1.000,,0x7FFFFF,,0x800000,21.0,0x000000,ok,\n"},
    {"unipolar full scale is the top code only",
        Row(1, AtFullScale(0xFFFFFF), InRange(0, 0), false, 0, RowStatus::Ok, {},
            {ModeBit::Unipolar, 0, 0}),
        "2026-12-17T09:26:53.512Z,1.000,,0xFFFFFF,0.000000000,0x000000,,0x400000,ok,\n"},
    {"rejected channel: empty cells and the status line",
        Row(2, ChannelValue {}, InRange(0x000001, Bipolar(1)), true, 25.5L, RowStatus::UnitError,
            "Устройство занято (канал 1)"),
        "2026-12-17T09:26:53.512Z,2.000,,,0.000000298,0x000001,25.5,0x000000,unit_error,"
        "Устройство занято (канал 1)\n"},
    {"thermometer off",
        Row(0, InRange(0x400000, CodeToVolts(0x400000, 128, ModeBit::RangeLow)),
            InRange(0x400000, CodeToVolts(0x400000, 1, ModeBit::RangeLow)), false, 0, RowStatus::Ok,
            {}, {ModeBit::RangeLow, 7, 0}),
        "2026-12-17T09:26:53.512Z,0.000,0.004882813,0x400000,0.625000037,0x400000,,0x040700,ok,\n"},
    {"no link: the record in force all the same",
        Row(3, {}, {}, false, 0, RowStatus::NoLink, "Нет связи с устройством",
            {ModeBit::Rate3_75Hz, 7, 0}),
        "2026-12-17T09:26:53.512Z,3.000,,,,,,0x020700,no_link,Нет связи с устройством\n"},
    {"a message with a comma and a quote is quoted, the quote doubled",
        Row(4, {}, {}, false, 0, RowStatus::UnitError, "Ошибка, \"x\"\nи строка"),
        "2026-12-17T09:26:53.512Z,4.000,,,,,,0x000000,unit_error,\"Ошибка, \"\"x\"\"\nи "
        "строка\"\n"},
};

// The cases fix the formats: elapsed to three decimals (1234.5678 gives 1234.568), temperature to
// one (-0.25 gives -0.3), and the configuration as six hex digits, so {ModeBit::RangeLow, 7, 0} is
// 0x040700.
void CheckCases()
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvLine(c.row), c.line);
    }
}

TEST(CsvLine, EachKindOfRowHasItsExactText)
{
    CheckCases();
}

TEST(CsvLine, NumbersKeepThePointUnderACommaLocale)
{
    // If no decimal-comma locale is available, the test is skipped rather than failed; otherwise
    // the same lines must come out, still with points.
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma could be set or built";
    CheckCases();
}

TEST(CsvLine, HeaderAndTimestamps)
{
    EXPECT_EQ(
        CsvHeader, "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message");
    // The timestamp is UTC with a trailing Z and always three digits of milliseconds.
    EXPECT_EQ(UtcTimestamp(sys_days {1999y / 12 / 31} + 23h + 59min + 59s + 999ms),
        "1999-12-31T23:59:59.999Z");
    // Milliseconds are cut, never rounded into the next second.
    EXPECT_EQ(UtcTimestamp(sys_days {2026y / 1 / 1} + 999999us), "2026-01-01T00:00:00.999Z");
    // A time before 1970 is printed correctly as well, down to its single millisecond.
    EXPECT_EQ(UtcTimestamp(sys_days {1960y / 3 / 1} + 1ms), "1960-03-01T00:00:00.001Z");
}

TEST(CsvField, QuotesOnlyWhatMustBeQuoted)
{
    // Quoting happens only for a comma, a quote, CR or LF; inner quotes are doubled, and an empty
    // field stays empty rather than becoming two quotes.
    EXPECT_EQ(CsvField("plain text"), "plain text");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("line\r\nend"), "\"line\r\nend\"");
    EXPECT_EQ(CsvField(""), "");
}

} // namespace
} // namespace veltar::record
