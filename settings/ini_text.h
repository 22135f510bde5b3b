#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltar {

// The line terminator this library gives a new file: the platform's own.
#ifdef _WIN32
inline constexpr std::string_view kNewFileLineEnd = "\r\n";
#else
inline constexpr std::string_view kNewFileLineEnd = "\n";
#endif

// The value of `key` in `section` of an INI text, as the reader sees it (see
// IniLine). Names match regardless of ASCII case; where a section or a key
// appears more than once, the first one counts. Empty when the section or
// the key is missing.
std::optional<std::string_view> FindIniValue(
    std::string_view text, std::string_view section, std::string_view key);

// Whether a write of these names and value reads back as written: names that
// are not empty, have no blanks at either end and no line break; a section
// name without "]"; a key without "=" that does not start with ";", "#" or
// "["; a value without a line break.
bool IsWritableIniEntry(std::string_view section, std::string_view key, std::string_view value);

// The text with `key` in `section` set to `value`. The key's own line keeps
// everything up to its value; a missing key gets a line of its own after the
// last key line of its section (or after the section's head); a missing
// section is added at the end. New lines take the terminator of the text's
// first line (kNewFileLineEnd where the text has none), and a last line
// without a terminator gets one before lines are added after it. Every other
// byte stays as it was. Empty when !IsWritableIniEntry(section, key, value).
std::optional<std::string> ReplaceIniValue(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value);

} // namespace veltar
