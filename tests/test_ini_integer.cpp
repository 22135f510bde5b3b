/*
 * Tests ParseIniInteger with a table of texts and their expected 32-bit results, where an empty
 * optional means the text is refused. Decimal text must fit as a value. Hexadecimal, after 0x, 0X,
 * $, x or X, is taken as a 32-bit pattern. Only leading spaces and one sign may surround the
 * digits. A second test checks that every decimal std::to_string writes reads back to the same
 * number.
 */
#include "ini_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using veltar::ParseIniInteger;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// An empty expected value means ParseIniInteger must return no value.
struct IntegerCase
{
    std::string_view text;
    std::optional<std::int32_t> expected;
    std::string_view why;
};

// Decimal digits are a value, so 4294967295 is refused. Up to eight significant hexadecimal digits
// form a bit pattern: $FFFFFFFF is -1, and a minus negates the pattern, so -$FFFFFFFF is 1.
// Negating kMin's pattern wraps back to kMin. Leading zeros do not count toward either limit. A
// tab, trailing text or an embedded NUL is refused.
constexpr IntegerCase kIntegerCases[] = {
    {"0", 0, "zero"},
    {"300", 300, "beyond a byte, cut by the caller"},
    {"-1", -1, "negative"},
    {"+7", 7, "plus sign"},
    {"-0", 0, "negative zero"},
    {" 64", 64, "leading space"},
    {"     -64", -64, "spaces before the sign"},
    {"064", 64, "leading zero"},
    {"0000000000000000000064", 64, "leading zeros beyond ten digits"},
    {"2147483647", kMax, "largest"},
    {"-2147483648", kMin, "smallest"},
    {"2147483648", std::nullopt, "one above the largest"},
    {"-2147483649", std::nullopt, "one below the smallest"},
    {"4294967295", std::nullopt, "decimal is never a bit pattern"},
    {"99999999999999999999", std::nullopt, "does not wrap"},
    {"0x40", 64, "0x prefix"},
    {"0X40", 64, "0X prefix"},
    {"$40", 64, "$ prefix"},
    {"x40", 64, "x prefix"},
    {"X40", 64, "X prefix"},
    {"$aBcD", 0xABCD, "mixed-case digits"},
    {"-$40", -64, "minus before a hex prefix"},
    {"+0x40", 64, "plus before a hex prefix"},
    {"$FFFFFFFF", -1, "all bits set"},
    {"0xffffffff", -1, "all bits set, lower case"},
    {"$80000000", kMin, "sign bit only"},
    {"$7FFFFFFF", kMax, "largest positive pattern"},
    {"-0x80000000", kMin, "negating the smallest stays the smallest"},
    {"-$FFFFFFFF", 1, "negated pattern of -1"},
    {"$000000000FF", 0xFF, "leading zeros do not count as significant"},
    {"$00000000", 0, "only zeros"},
    {"$100000000", std::nullopt, "nine significant digits"},
    {"", std::nullopt, "empty"},
    {"   ", std::nullopt, "spaces only"},
    {"-", std::nullopt, "sign alone"},
    {"+", std::nullopt, "plus alone"},
    {"$", std::nullopt, "prefix alone"},
    {"0x", std::nullopt, "0x alone"},
    {"x", std::nullopt, "x alone"},
    {"-$", std::nullopt, "sign and prefix alone"},
    {"abc", std::nullopt, "letters"},
    {"true", std::nullopt, "a word"},
    {"64 ", std::nullopt, "trailing space"},
    {"6 4", std::nullopt, "space between digits"},
    {"- 5", std::nullopt, "space after the sign"},
    {"+-5", std::nullopt, "two signs"},
    {"\t64", std::nullopt, "only spaces may lead"},
    {"$-40", std::nullopt, "sign after the prefix"},
    {"0x0x40", std::nullopt, "prefix twice"},
    {"00x40", std::nullopt, "zero before the 0x prefix"},
    {"$4G", std::nullopt, "not a hex digit"},
    {"1e3", std::nullopt, "exponent"},
    {"12.0", std::nullopt, "decimal point"},
    {"0x40h", std::nullopt, "suffix"},
    {std::string_view("64\0", 3), std::nullopt, "NUL after the digits"},
};

TEST(ParseIniInteger, TakesDecimalAndHexadecimalFormsAndRefusesEverythingElse)
{
    for (const IntegerCase &c : kIntegerCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\": " << c.why);
        EXPECT_EQ(ParseIniInteger(c.text), c.expected);
    }
}

TEST(ParseIniInteger, ReadsBackEveryWrittenDecimal)
{
    // Includes both ends of the range. kMin's digits exceed kMax in magnitude, yet "-2147483648"
    // must still read back as kMin.
    for (const std::int32_t value : {kMin, kMin + 1, -256, -1, 0, 1, 255, 256, kMax - 1, kMax}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ParseIniInteger(std::to_string(value)), value);
    }
}

} // namespace
