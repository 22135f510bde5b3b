#pragma once

#include <cstddef>
#include <string_view>

namespace veltar {

// One line of an INI text, located within the whole text.
struct IniTextLine
{
    std::size_t begin = 0;
    std::size_t contentEnd = 0; // where the line terminator (LF or CR LF) starts
    std::size_t end = 0; // just past the terminator; contentEnd when there is none

    bool HasTerminator() const { return end > contentEnd; }
};

// The line that starts at `begin` (which must lie within `text` or at its end).
IniTextLine LineAt(std::string_view text, std::size_t begin);

// Where the lines of an INI text start: past a UTF-8 byte order mark, if any.
std::size_t FirstLineOffset(std::string_view text);

enum class IniLineKind {
    Other, // blank, comment (";" or "#"), or anything else the reader skips
    Section, // "[name]", blanks allowed around the name and the brackets
    Key, // key "=" value
};

// What one line means to the reader. Blanks (space, tab, stray CR) around the
// names and the value are not part of them, and a value wholly enclosed in a
// pair of double or single quotes loses the quotes, as Windows reads it.
struct IniLine
{
    IniLineKind kind = IniLineKind::Other;
    std::string_view name;
    std::string_view value;
    // Key lines: the offset within the line where the value as written starts
    // (past the "=" and the blanks after it). A write replaces the line from
    // here to its end.
    std::size_t valueOffset = 0;
};

// `content` is the line without its terminator.
IniLine ClassifyIniLine(std::string_view content);

bool IsIniBlank(char c);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace veltar
