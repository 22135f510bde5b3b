#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace veltar::recorder {

using Duration = std::chrono::nanoseconds;

// A duration as the command line gives it: a decimal number (digits, at most
// one point) and a unit, "ms", "s", "min", "h" or "d": "500ms", "0.5s",
// "2min", "1.5h", "1d". Nothing for any other text, for zero, and for more
// than 100000 h.
std::optional<Duration> ParseDuration(std::string_view text);

// A duration for people: "500ms", "26ms", "1.5s", "2min", "1h 30min" style,
// exact to the millisecond.
std::string DurationText(Duration duration);

// Elapsed time on the live line: "0:07", "12:34", "1:02:03".
std::string ClockText(Duration elapsed);

} // namespace veltar::recorder
