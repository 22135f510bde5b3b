/*
 * Finds and rewrites one key of an INI text without building a parsed model of it. LocateKey walks
 * the lines once, using LineAt, ClassifyIniLine and FirstLineOffset, and records either the byte
 * range of the key's value or the line after which a new key belongs. FindIniValue only reports
 * the located value. ReplaceIniValue first checks that the entry can be written, then splices the
 * new value into that range, inserts a key line after the anchor, or appends a whole section, with
 * new lines taking the terminator of the text's first line.
 */
#include "ini_text.h"

#include "ini_line.h"

#include <initializer_list>

namespace veltar {
namespace {

// Where a key stands in an INI text, or where it would go.
struct KeyPlace
{
    bool sectionFound = false;
    bool keyFound = false;
    // Key found: its value as read, and the part of its line that holds it.
    std::string_view value;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    // Section found, key not: the line after which the key goes.
    IniTextLine anchor;
};

// The anchor moves only on the section head and on key lines, so a new key lands after the
// section's last key line and any comments or blanks after it stay below it. For "[a]\nx=1\n;
// c\n[b]\n" and key y, the anchor ends as the line "x=1\n".
KeyPlace LocateKey(std::string_view text, std::string_view section, std::string_view key)
{
    KeyPlace place;
    std::size_t begin = FirstLineOffset(text);
    while (begin < text.size()) {
        const IniTextLine line = LineAt(text, begin);
        begin = line.end;
        const std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
        const IniLine meaning = ClassifyIniLine(content);
        if (meaning.kind == IniLineKind::Section) {
            // Reaching the next section head after a match ends the search, so a repeated section
            // of the same name is never searched.
            if (place.sectionFound) {
                break;
            }
            if (EqualsIgnoringAsciiCase(meaning.name, section)) {
                place.sectionFound = true;
                place.anchor = line;
            }
        } else if (meaning.kind == IniLineKind::Key && place.sectionFound) {
            if (EqualsIgnoringAsciiCase(meaning.name, key)) {
                place.keyFound = true;
                place.value = meaning.value;
                place.valueBegin = line.begin + meaning.valueOffset;
                // The range ends at contentEnd, so a replacement keeps the line's terminator in
                // place.
                place.valueEnd = line.contentEnd;
                break;
            }
            place.anchor = line;
        }
    }
    return place;
}

// Only the first line's terminator counts: it gives "\r\n" when its newline follows a CR, else
// "\n". A text with no newline at all takes kNewFileLineEnd.
std::string_view LineEndOf(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
        return kNewFileLineEnd;
    }
    return (newline > 0 && text[newline - 1] == '\r') ? std::string_view("\r\n")
                                                      : std::string_view("\n");
}

bool HasBlankAtEitherEnd(std::string_view name)
{
    // Both front() and back() need a non-empty name; IsWritableName tests emptiness before calling
    // this.
    return IsIniBlank(name.front()) || IsIniBlank(name.back());
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && !HasBlankAtEitherEnd(name) && !HasLineBreak(name)
        && name.find_first_of(forbidden) == std::string_view::npos;
}

// Sums the part sizes first so the result allocates once.
std::string Concatenate(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string result;
    result.reserve(size);
    for (const std::string_view part : parts) {
        result.append(part);
    }
    return result;
}

// The line terminator a text needs before lines are appended to it.
std::string_view SeparatorBeforeAppending(std::string_view text, std::string_view lineEnd)
{
    // A text with nothing after FirstLineOffset, or one ending in '\n', needs no separator; any
    // other text gets lineEnd so the new section head starts a line of its own.
    const bool empty = text.size() == FirstLineOffset(text);
    return (empty || text.ends_with('\n')) ? std::string_view() : lineEnd;
}

} // namespace

std::optional<std::string_view> FindIniValue(
    std::string_view text, std::string_view section, std::string_view key)
{
    const KeyPlace place = LocateKey(text, section, key);
    if (!place.keyFound) {
        return std::nullopt;
    }
    return place.value;
}

bool IsWritableIniEntry(std::string_view section, std::string_view key, std::string_view value)
{
    // key.front() is reached only after IsWritableName has rejected an empty key.
    return IsWritableName(section, "]") && IsWritableName(key, "=") && key.front() != ';'
        && key.front() != '#' && key.front() != '[' && !HasLineBreak(value);
}

std::optional<std::string> ReplaceIniValue(
    std::string_view text, std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsWritableIniEntry(section, key, value)) {
        return std::nullopt;
    }
    const KeyPlace place = LocateKey(text, section, key);
    if (place.keyFound) {
        // Everything outside the value's range stays byte for byte. For "[s]\nk=old\n", if the
        // value spans bytes 6 to 9, writing "new" gives "[s]\nk=new\n".
        return Concatenate({text.substr(0, place.valueBegin), value, text.substr(place.valueEnd)});
    }
    const std::string_view lineEnd = LineEndOf(text);
    if (place.sectionFound) {
        const IniTextLine &anchor = place.anchor;
        // Only the text's last line can lack a terminator, so this inserts lineEnd there before
        // the new key line.
        const std::string_view anchorEnd = anchor.HasTerminator() ? std::string_view() : lineEnd;
        return Concatenate({text.substr(0, anchor.end), anchorEnd, key, "=", value, lineEnd,
            text.substr(anchor.end)});
    }
    // A missing section is added at the end with its key, every line ending in lineEnd.
    return Concatenate({text, SeparatorBeforeAppending(text, lineEnd), "[", section, "]", lineEnd,
        key, "=", value, lineEnd});
}

} // namespace veltar
