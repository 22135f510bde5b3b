#include "json_text.h"

#include <cstdio>

namespace veltar::record {

namespace {

// Length of the well-formed UTF-8 sequence at `index`, 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t index)
{
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned codePoint = 0;
    // C0 and C1 could only lead overlong two-byte forms, so the range starts at C2; F4 is the last
    // lead that can stay at or below U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is escaped a byte at a time.
    if (index + length > text.size())
        return 0;
    for (std::size_t next = 1; next < length; ++next) {
        const auto byte = static_cast<unsigned char>(text[index + next]);
        if ((byte & 0xC0U) != 0x80U)
            return 0;
        codePoint = (codePoint << 6U) | (byte & 0x3FU);
    }
    // Rejects overlong forms such as E0 80 80 (code point 0, below 0x800), values past U+10FFFF
    // and UTF-16 surrogates.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

// Quotes a string; control characters and bytes that are not UTF-8 (an
// identity reply may hold anything) are escaped, each byte as \u00XX.
void JsonText::Quoted(std::string_view value)
{
    text_ += '"';
    for (std::size_t index = 0; index < value.size();) {
        const auto byte = static_cast<unsigned char>(value[index]);
        if (byte == '"' || byte == '\\') {
            text_ += '\\';
            text_ += static_cast<char>(byte);
            ++index;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text_ += static_cast<char>(byte);
            ++index;
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(value, index) : 0;
                   length > 0) {
            text_.append(value.substr(index, length));
            index += length;
        } else {
            char escape[8] = {};
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
            text_ += escape;
            ++index;
        }
    }
    text_ += '"';
}

} // namespace veltar::record
