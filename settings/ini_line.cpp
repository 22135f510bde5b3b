/*
 * Splits INI text into lines and classifies each line as a section header, a key assignment or
 * something to skip. It returns views into the caller's text rather than copies. LineAt finds a
 * line's bounds for LF or CR LF endings. ClassifyIniLine trims blanks, drops comments, and hands
 * section and key lines to their helpers.
 */
#include "ini_line.h"

namespace veltar {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsIniBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsIniBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view StripQuotes(std::string_view value)
{
    // Only matching quotes are stripped; because the size must be at least 2, a lone quote
    // character cannot count as both ends and stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

IniLine ClassifySectionLine(std::string_view content)
{
    // The first "]" ends the name and anything after it is ignored. Since the trimmed line starts
    // with "[", that "[" comes before any "]", so close - open - 1 cannot underflow.
    const std::size_t close = content.find(']');
    if (close == std::string_view::npos) {
        return {};
    }
    const std::size_t open = content.find('[');
    return {IniLineKind::Section, TrimBlanks(content.substr(open + 1, close - open - 1)), {}, 0};
}

IniLine ClassifyKeyLine(std::string_view content, std::size_t equals)
{
    std::size_t valueOffset = equals + 1;
    // Only the blanks right after "=" are skipped, so a write keeps "key = " as written and
    // replaces everything after it, quotes included.
    while (valueOffset < content.size() && IsIniBlank(content[valueOffset])) {
        ++valueOffset;
    }
    return {IniLineKind::Key, TrimBlanks(content.substr(0, equals)),
        StripQuotes(TrimBlanks(content.substr(valueOffset))), valueOffset};
}

} // namespace

bool IsIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t FirstLineOffset(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

IniTextLine LineAt(std::string_view text, std::size_t begin)
{
    const std::size_t newline = text.find('\n', begin);
    if (newline == std::string_view::npos) {
        return {begin, text.size(), text.size()};
    }
    // A CR counts as part of the terminator only directly before the LF. The newline > begin test
    // stops an empty line from looking behind its own start.
    const bool crlf = newline > begin && text[newline - 1] == '\r';
    return {begin, crlf ? newline - 1 : newline, newline + 1};
}

IniLine ClassifyIniLine(std::string_view content)
{
    const std::string_view trimmed = TrimBlanks(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return {};
    }
    if (trimmed.front() == '[') {
        return ClassifySectionLine(content);
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return ClassifyKeyLine(content, equals);
}

} // namespace veltar
