/*
 * Parses each text field of a recording's CSV line back into its value. Each reader first checks
 * the field's exact shape, then converts the digits by hand, with no locale and no library number
 * parsing. On anything else it returns a Fail that quotes the text and names what was expected.
 * The helpers Digits, SixHexDigits and ScaledDecimal signal "not read" with -1, so any value they
 * do yield is non-negative. The public readers turn that -1 into an error and apply their own sign
 * and range checks. ReadCode and ReadConfig share the "0x" plus six hex digits form.
 */
#include "row_fields.h"

#include <chrono>
#include <string>

namespace veltar::record {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of `count` decimal digits at `at`, or -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    // No bounds check: the caller must make sure at + count lies within text, as ReadUtcMillis
    // does by requiring exactly 24 characters first.
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "0x" and six hex digits as a number, or -1.
std::int32_t SixHexDigits(std::string_view text)
{
    // Six hex digits give at most 0xFFFFFF (16777215), which fits int32 and is never negative, so
    // -1 cannot be mistaken for a real value.
    if (text.size() != 8 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return -1;
    std::int32_t value = 0;
    for (std::size_t i = 2; i < 8; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

Error NotRead(std::string_view text, std::string_view expected)
{
    std::string message = "\"";
    // The quoted excerpt is capped at 40 characters so that a long bad field does not swamp the
    // message; "..." marks the cut.
    message.append(text.substr(0, 40));
    if (text.size() > 40)
        message += "...";
    message += "\" is not ";
    message += expected;
    return Fail(std::move(message));
}

// Whole part (at most nine digits) and up to maxDecimals decimals, scaled by 10^maxDecimals; -1
// when the text is not such a number or is too long to hold.
std::int64_t ScaledDecimal(std::string_view text, std::size_t maxDecimals)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Without a point, find gives npos, so whole is the entire text and decimals is empty.
    const std::string_view decimals
        = point == std::string_view::npos ? std::string_view {} : text.substr(point + 1);
    // Rejects ".5" (empty whole part), "1." (a point with no decimals) and too many decimals. Nine
    // whole digits times 10^3 stay far below the int64 limit.
    if (whole.empty() || whole.size() > 9 || decimals.size() > maxDecimals
        || (point != std::string_view::npos && decimals.empty()))
        return -1;
    std::int64_t value = 0;
    for (const char c : whole) {
        if (!IsDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    // Missing decimals are padded with zeros: "12.3" with maxDecimals 3 goes 12, 123, 1230, 12300,
    // which is 12.3 s in milliseconds.
    for (std::size_t i = 0; i < maxDecimals; ++i) {
        if (i < decimals.size() && !IsDigit(decimals[i]))
            return -1;
        value = value * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    return value;
}

} // namespace

Result<std::int64_t> ReadUtcMillis(std::string_view text)
{
    constexpr std::string_view form = "an ISO 8601 UTC time like 2026-12-17T09:26:53.512Z";
    // The separators sit at fixed places, so the length must be exactly 24 and every digit group
    // has a fixed width.
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return NotRead(text, form);
    // Each part is -1 if any of its characters is not a digit; the range check below rejects
    // those.
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    const int millis = Digits(text, 20, 3);
    const std::chrono::year_month_day date {std::chrono::year(year),
        std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day))};
    // Years a clock of nanoseconds holds with room for a long run.
    if (year < 1970 || year > 2200 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 60 || millis < 0 || !date.ok())
        return NotRead(text, form);
    // Days since 1970-01-01 combined with the time of day: 1970-01-02T00:00:01.500Z gives 1 ×
    // 86400000 + 1000 + 500 = 86401500. Second 60 is accepted and lands on the next minute's first
    // millisecond.
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return ((static_cast<std::int64_t>(days) * 24 + hour) * 60 + minute) * 60000
        + static_cast<std::int64_t>(second) * 1000 + millis;
}

Result<std::int64_t> ReadElapsedMillis(std::string_view text)
{
    // Three decimals scale straight to milliseconds. A leading "-" is not a digit, so negative
    // times are rejected.
    const std::int64_t millis = ScaledDecimal(text, 3);
    if (millis < 0)
        return NotRead(text, "seconds with at most three decimals");
    return millis;
}

Result<void> CheckDecimal(std::string_view text)
{
    // Only the shape is checked, so there is no length limit. A lone "-" leaves an empty whole
    // part and is rejected.
    const std::string_view unsigned_ = text.starts_with('-') ? text.substr(1) : text;
    const std::size_t point = unsigned_.find('.');
    const std::string_view whole = unsigned_.substr(0, point);
    const std::string_view decimals
        = point == std::string_view::npos ? std::string_view {} : unsigned_.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (const char c : part) {
            if (!IsDigit(c))
                return false;
        }
        return true;
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(decimals)
        || (point != std::string_view::npos && decimals.empty()))
        return NotRead(text, "a number with \".\" as the decimal separator");
    return {};
}

Result<std::int32_t> ReadCode(std::string_view text)
{
    const std::int32_t code = SixHexDigits(text);
    if (code < 0)
        return NotRead(text, "a code like 0x3F7AF1");
    return code;
}

Result<std::int16_t> ReadTenths(std::string_view text)
{
    const bool negative = text.starts_with('-');
    // One decimal scales to tenths: "-23.5" gives 235, which is then negated to -235. The 32767
    // limit also caps negatives at -32767.
    const std::int64_t tenths = ScaledDecimal(negative ? text.substr(1) : text, 1);
    if (tenths < 0 || tenths > 32767)
        return NotRead(text, "degrees with at most one decimal, within ±3276.7");
    return static_cast<std::int16_t>(negative ? -tenths : tenths);
}

Result<DeviceConfig> ReadConfig(std::string_view text)
{
    const std::int32_t value = SixHexDigits(text);
    if (value < 0)
        return NotRead(text, "a configuration like 0x020700");
    // The 24 bits split high to low into Mode, Gain1 and Gain2: "0x020700" gives Mode 0x02, Gain1
    // 0x07, Gain2 0x00.
    return DeviceConfig {static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF)};
}

Result<RowStatus> ReadStatus(std::string_view text)
{
    // Matches are exact and case-sensitive: "OK" is not read.
    if (text == "ok")
        return RowStatus::Ok;
    if (text == "no_link")
        return RowStatus::NoLink;
    if (text == "unit_error")
        return RowStatus::UnitError;
    return NotRead(text, "a status (ok, no_link, unit_error)");
}

} // namespace veltar::record
