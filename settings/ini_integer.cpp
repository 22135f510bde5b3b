/*
 * Parses the integer syntax of settings values into a signed 32-bit number without signed
 * overflow. ParseIniInteger strips leading spaces and one sign, then ParseUnsignedPart picks
 * hexadecimal or decimal by prefix. Both parsers build an unsigned 32-bit value; the sign is
 * applied by unsigned negation, and bit_cast then gives the int32_t. Any trailing character,
 * spaces included, makes the text invalid.
 */
#include "ini_integer.h"

#include <bit>

namespace veltar {
namespace {

constexpr std::uint32_t kLargestNegativeMagnitude = 2147483648U;
constexpr std::uint32_t kLargestPositive = 2147483647U;
constexpr int kMaxSignificantHexDigits = 8;

std::optional<std::uint32_t> HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// Up to eight significant hexadecimal digits (leading zeros do not count) as
// a 32-bit pattern.
std::optional<std::uint32_t> ParseHexPattern(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    int significant = 0;
    for (const char c : digits) {
        const std::optional<std::uint32_t> digit = HexDigitValue(c);
        if (!digit) {
            return std::nullopt;
        }
        // Leading zeros are skipped without being counted, so "0000000012345678" still fits while
        // "123456789", with nine significant digits, is refused.
        if (pattern == 0 && *digit == 0) {
            continue;
        }
        if (++significant > kMaxSignificantHexDigits) {
            return std::nullopt;
        }
        pattern = (pattern << 4U) | *digit;
    }
    return pattern;
}

// Decimal digits whose value is at most 2147483648, the largest magnitude a
// 32-bit integer can take (negative).
std::optional<std::uint32_t> ParseDecimalMagnitude(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Rejects before multiplying, so the unsigned value never wraps. For 214748364 followed by
        // 9, (2147483648 - 9) / 10 = 214748363 is below 214748364, so it fails; a final 8 gives
        // 214748364 and is allowed.
        if (magnitude > (kLargestNegativeMagnitude - digit) / 10U) {
            return std::nullopt;
        }
        magnitude = magnitude * 10U + digit;
    }
    return magnitude;
}

std::optional<std::int32_t> ParseUnsignedPart(std::string_view text, bool negative)
{
    std::optional<std::uint32_t> hex;
    // One-character prefixes are tried first; "0x" starts with '0', so it falls to the second
    // branch.
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        hex = ParseHexPattern(text.substr(1));
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        hex = ParseHexPattern(text.substr(2));
    } else {
        const std::optional<std::uint32_t> magnitude = ParseDecimalMagnitude(text);
        // The extra magnitude 2147483648 is accepted only after a "-".
        if (!magnitude || (!negative && *magnitude > kLargestPositive)) {
            return std::nullopt;
        }
        // For -2147483648, 0 - 2147483648 as unsigned is 2147483648, which is the bit pattern of
        // the int32 minimum.
        const std::uint32_t pattern = negative ? 0U - *magnitude : *magnitude;
        return std::bit_cast<std::int32_t>(pattern);
    }
    if (!hex) {
        return std::nullopt;
    }
    // A "-" before a hexadecimal pattern negates it modulo 2^32, so "-$80000000"
    // stays -2147483648 and "-$FFFFFFFF" reads as 1.
    const std::uint32_t pattern = negative ? 0U - *hex : *hex;
    return std::bit_cast<std::int32_t>(pattern);
}

} // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text)
{
    const std::size_t firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(firstNonSpace);
    bool negative = false;
    // After a lone sign the remaining text is empty, and both parsers reject it.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return ParseUnsignedPart(text, negative);
}

} // namespace veltar
