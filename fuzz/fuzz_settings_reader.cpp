// Reads random settings-file content for random keys, writes one key into it
// and checks that the written key reads back, that no other key reads
// differently, and that every other line is kept byte for byte.
#include "fuzz_settings_input.h"
#include "ini_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMostLinesAdded = 4; // line end, section, key, final empty piece

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The value as the reader gives it back: without blanks at the ends and
// without one pair of enclosing quotes.
std::string_view AsRead(std::string_view value)
{
    const std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::vector<std::string_view> SplitAtLineFeeds(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', begin)) {
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    pieces.push_back(text.substr(begin));
    return pieces;
}

bool IsAddedLine(std::string_view line, const Entry &entry, std::string_view value)
{
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line.empty() || line == "[" + entry.section + "]"
        || line == entry.key + "=" + std::string(value);
}

// A byte order mark stays, and at most one line of `before` differs in
// `after`: the key's own line, which keeps its part up to the "=", or the
// last line, which gained a CR. All other lines of `after` not in `before`
// are lines the write adds.
void RequireOtherLinesKept(
    std::string_view before, std::string_view after, const Entry &entry, std::string_view value)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (before.starts_with(kByteOrderMark)) {
        Require(after.starts_with(kByteOrderMark));
        before.remove_prefix(kByteOrderMark.size());
        after.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<std::string_view> a = SplitAtLineFeeds(before);
    const std::vector<std::string_view> b = SplitAtLineFeeds(after);
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (prefix + suffix < shorter && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t changed = a.size() - prefix - suffix;
    const std::size_t added = b.size() - prefix - suffix;
    Require(changed <= 1 && added <= changed + kMostLinesAdded);
    std::size_t next = prefix;
    if (changed == 1) {
        const std::string_view old = a[prefix];
        const std::string_view now = b[next++];
        const std::size_t equals = old.find('=');
        const bool keyLine = equals != std::string_view::npos
            && now.substr(0, equals + 1) == old.substr(0, equals + 1);
        Require(keyLine || (prefix + 1 == a.size() && now == std::string(old) + "\r"));
    }
    for (; next < b.size() - suffix; ++next) {
        Require(IsAddedLine(b[next], entry, value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const Entry written = ConsumeEntry(provider);
    const Entry probe = ConsumeEntry(provider);
    const std::string value = ConsumeValue(provider);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::optional<std::string> probedBefore = Found(text, probe);
    const std::optional<std::string> replaced
        = veltar::ReplaceIniValue(text, written.section, written.key, value);
    Require(
        replaced.has_value() == veltar::IsWritableIniEntry(written.section, written.key, value));
    if (replaced) {
        Require(Found(*replaced, written) == std::string(AsRead(value)));
        const bool sameKey = SameNameIgnoringCase(probe.section, written.section)
            && SameNameIgnoringCase(probe.key, written.key);
        Require(sameKey || Found(*replaced, probe) == probedBefore);
        RequireOtherLinesKept(text, *replaced, written, value);
    }
    return 0;
}
