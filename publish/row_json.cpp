/*
 * Turns one CSV row into a JSON object. The constructor splits the header once and marks which
 * columns are numeric. Format pairs each column name with the field at the same index. A numeric
 * column's field is copied as it stands only when IsJsonNumber accepts it. Any other field is
 * quoted and escaped by JsonString.
 */
#include "row_json.h"

#include <cstdio>

namespace veltar::publish {

namespace {

bool NumericColumn(std::string_view name)
{
    return name == "elapsed_s" || name == "temp_C" || name.ends_with("_V");
}

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips digits from `at`; how many were skipped.
std::size_t SkipDigits(std::string_view text, std::size_t &at)
{
    const std::size_t start = at;
    while (at < text.size() && Digit(text[at]))
        ++at;
    return at - start;
}

} // namespace

bool IsJsonNumber(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    // A leading 0 ends the integer part, so "01" stops after the 0 and fails the final length
    // check.
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (SkipDigits(text, at) == 0) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (SkipDigits(text, at) == 0)
            return false;
    }
    // An exponent needs a digit after its optional sign, so "1e" and "1e+" fail.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (SkipDigits(text, at) == 0)
            return false;
    }
    return at == text.size();
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8] = {};
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

RowJson::RowJson(std::string_view header)
{
    std::size_t start = 0;
    // The <= keeps a trailing empty column: "a,b," gives three columns, and an empty header gives
    // one empty column.
    while (start <= header.size()) {
        std::size_t comma = header.find(',', start);
        if (comma == std::string_view::npos)
            comma = header.size();
        columns_.emplace_back(header.substr(start, comma - start));
        numeric_.push_back(NumericColumn(columns_.back()));
        start = comma + 1;
    }
}

std::string RowJson::Format(std::span<const std::string> fields) const
{
    std::string out = "{";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            out += ',';
        out += JsonString(columns_[i]);
        out += ':';
        // A missing or empty field becomes null, so a numeric column never writes an empty number.
        const std::string_view value = i < fields.size() ? std::string_view(fields[i]) : "";
        if (value.empty())
            out += "null";
        else if (numeric_[i] && IsJsonNumber(value))
            out += value;
        else
            out += JsonString(value);
    }
    out += '}';
    return out;
}

} // namespace veltar::publish
