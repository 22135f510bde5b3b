// Feeds arbitrary text to the integer reader of the settings file and checks
// it against a second reading of the same rules built on std::from_chars.
#include "ini_integer.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Leading zeros are not counted, so any number of them may precede at most eight significant
// digits, which fill the 32-bit pattern.
constexpr std::size_t kMaxSignificantHexDigits = 8;

// Accepts only when from_chars consumes every byte. Empty digits, a trailing byte, a sign
// (unsigned parsing takes none) or a value beyond 64 bits gives nullopt.
std::optional<std::uint64_t> WholeUnsigned(std::string_view digits, int base)
{
    std::uint64_t value = 0;
    const char *end = digits.data() + digits.size();
    const std::from_chars_result result = std::from_chars(digits.data(), end, value, base);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Hex gives a bit pattern, and a minus negates it modulo 2^32: "-0x1" is 0xFFFFFFFF, which is -1,
// and "0xFFFFFFFF" alone is also -1.
std::optional<std::int32_t> HexReference(std::string_view digits, bool negative)
{
    const std::optional<std::uint64_t> all = WholeUnsigned(digits, 16);
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    const std::size_t significant
        = firstSignificant == std::string_view::npos ? 0 : digits.size() - firstSignificant;
    if (!all || significant > kMaxSignificantHexDigits) {
        return std::nullopt;
    }
    const auto pattern = static_cast<std::uint32_t>(*all);
    return static_cast<std::int32_t>(negative ? 0U - pattern : pattern);
}

std::optional<std::int32_t> DecimalReference(std::string_view digits, bool negative)
{
    const std::optional<std::uint64_t> magnitude = WholeUnsigned(digits, 10);
    // The bound of INT32_MAX + 1 lets "-2147483648" through and keeps the negation below within
    // int64.
    if (!magnitude || *magnitude > std::uint64_t {INT32_MAX} + 1) {
        return std::nullopt;
    }
    const std::int64_t value
        = negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Reference(std::string_view text)
{
    // Only spaces are skipped, and only in front. A trailing space leaves a byte that from_chars
    // does not consume, so the text is refused.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    const bool negative = text.starts_with('-');
    // Only one sign is taken. In "+-5" the remaining "-5" is refused by WholeUnsigned.
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // The prefix follows the sign, so "-0x10" is -16. A bare "0x" leaves empty digits and is
    // refused.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return HexReference(text.substr(2), negative);
    }
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        return HexReference(text.substr(1), negative);
    }
    return DecimalReference(text, negative);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> parsed = veltar::ParseIniInteger(text);
    if (parsed != Reference(text)) {
        std::abort();
    }
    // Every accepted value must survive its decimal rendering, including "-2147483648".
    if (parsed && veltar::ParseIniInteger(std::to_string(*parsed)) != parsed) {
        std::abort();
    }
    return 0;
}
