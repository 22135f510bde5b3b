/*
 * Parses and prints durations. ParseDuration splits the text into a decimal number and a unit name
 * and builds nanoseconds with integer arithmetic only. DurationText picks the largest unit that
 * divides the value; ClockText prints elapsed minutes and seconds, with hours once there are any.
 */
#include "duration_text.h"

#include <cstdint>
#include <cstdio>

namespace veltar::recorder {

namespace {

struct Unit
{
    std::string_view name;
    std::int64_t nanoseconds;
};

constexpr Unit Units[] = {
    {"ms", 1'000'000},
    {"min", 60'000'000'000},
    {"s", 1'000'000'000},
    {"h", 3'600'000'000'000},
    {"d", 86'400'000'000'000},
};

// 100000 hours is 3.6e17 ns, well inside std::int64_t, so the products below cannot overflow once
// they are bounded by it.
constexpr std::int64_t MaxNanoseconds = 100'000 * 3'600'000'000'000;

} // namespace

std::optional<Duration> ParseDuration(std::string_view text)
{
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size()
        && ((text[digitsEnd] >= '0' && text[digitsEnd] <= '9') || text[digitsEnd] == '.'))
        ++digitsEnd;
    const std::string_view number = text.substr(0, digitsEnd);
    const std::string_view unitText = text.substr(digitsEnd);
    // Rejects an empty number, one longer than 24 characters, one with two points and a lone
    // point; "5." passes with an empty fraction, and ".5" with an empty whole part.
    if (number.empty() || number.size() > 24 || number.find('.') != number.rfind('.')
        || number == ".")
        return std::nullopt;
    const Unit *unit = nullptr;
    for (const Unit &candidate : Units) {
        if (candidate.name == unitText)
            unit = &candidate;
    }
    if (unit == nullptr)
        return std::nullopt;
    // Whole part and fraction as integers, so "0.1s" is exactly 100 ms.
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction
        = point == std::string_view::npos ? std::string_view {} : number.substr(point + 1);
    std::int64_t wholeValue = 0;
    for (const char c : whole) {
        wholeValue = wholeValue * 10 + (c - '0');
        // Checked before the multiplication, so that wholeValue × unit stays within the limit.
        if (wholeValue > MaxNanoseconds / unit->nanoseconds)
            return std::nullopt;
    }
    std::int64_t nanoseconds = wholeValue * unit->nanoseconds;
    std::int64_t scale = unit->nanoseconds;
    for (const char c : fraction) {
        // Each fraction digit is worth a tenth of the one before it. In "1.5h" the 5 adds 5 ×
        // 3.6e11 ns, giving 5.4e12 ns in all. Digits past a unit's nanosecond precision get scale
        // 0 and add nothing.
        scale /= 10;
        nanoseconds += (c - '0') * scale;
    }
    // Catches zero ("0s") and a fraction that pushes past the limit, as in "100000.5h".
    if (nanoseconds <= 0 || nanoseconds > MaxNanoseconds)
        return std::nullopt;
    return Duration(nanoseconds);
}

std::string DurationText(Duration duration)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    char text[64] = {};
    // Values that are not whole seconds print in ms below 10 s (1500 → "1500ms") and as seconds
    // with three decimals above that (12500 → "12.500s"). Whole seconds try hours, then minutes,
    // then seconds: 5400000 ms → "90min".
    if (ms < 1000 || ms % 1000 != 0) {
        if (ms < 10'000)
            std::snprintf(text, sizeof text, "%lldms", static_cast<long long>(ms));
        else
            std::snprintf(text, sizeof text, "%lld.%03llds", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
    } else if (ms % 3'600'000 == 0) {
        std::snprintf(text, sizeof text, "%lldh", static_cast<long long>(ms / 3'600'000));
    } else if (ms % 60'000 == 0) {
        std::snprintf(text, sizeof text, "%lldmin", static_cast<long long>(ms / 60'000));
    } else {
        std::snprintf(text, sizeof text, "%llds", static_cast<long long>(ms / 1000));
    }
    return text;
}

std::string ClockText(Duration elapsed)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    char text[48] = {};
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld",
            static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
            static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
            static_cast<long long>(seconds % 60));
    return text;
}

} // namespace veltar::recorder
