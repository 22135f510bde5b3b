// Conversion of channel and thermometer replies into display texts, and the
// fixed-notation rule behind every number text.
#include "device_config.h"
#include "measurement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veltar {
namespace {

constexpr std::uint8_t Bipolar = 0;
constexpr std::uint8_t Unipolar = ModeBit::Unipolar;
constexpr std::uint8_t RangeLow = ModeBit::RangeLow;

// A code cell left as it was.
const std::optional<std::string> Unchanged = std::nullopt;

struct ChannelCase
{
    std::uint8_t mode;
    std::uint8_t gainByte;
    std::int32_t code;
    const char *volts;
    std::optional<std::string> codeText;
};

TEST(ChannelReadingTexts, VoltsAndCodeFollowGainPolarityAndRangeAndEndCodesShowArrows)
{
    const ChannelCase cases[] = {
        {Unipolar, 0, 0x000000, "0.000000000", "000000"},
        {Unipolar, 0, 0x000001, "0.000000149", "000001"},
        {Unipolar, 0, 0x400000, "0.625000037", "400000"},
        {Unipolar, 0, 0xFFFFFE, "2.499999851", "FFFFFE"},
        {Unipolar, 0, 0xFFFFFF, ">>>", Unchanged},
        {Unipolar, 7, 0x000001, "0.000000001", "000001"},
        {Unipolar, 7, 0xFFFFFE, "0.019531249", "FFFFFE"},
        {Unipolar | RangeLow, 0, 0xFFFFFE, "1.249999925", "FFFFFE"},
        {Unipolar | RangeLow, 7, 0x000001, "0.000000001", "000001"}, // 0.000000000582 rounds up
        {Bipolar, 0, 0x000001, "0.000000298", "000001"},
        {Bipolar, 0, 0x400000, "1.250000075", "400000"},
        {Bipolar, 0, 0x7FFFFE, "2.499999553", "7FFFFE"},
        {Bipolar, 0, 0x7FFFFF, ">>>", Unchanged},
        {Bipolar, 0, 0x800000, "<<<", Unchanged},
        {Bipolar, 0, 0x800001, "-2.499999851", "800001"},
        {Bipolar, 0, 0xFFFFFF, "-0.000000298", "FFFFFF"},
        {Bipolar, 7, 0x800001, "-0.019531249", "800001"},
        {Bipolar, 7, 0xFFFFFE, "-0.000000005", "FFFFFE"},
        {Bipolar | RangeLow, 0, 0x800001, "-1.249999925", "800001"},
        // Unipolar has no lower marker: -1 is no 24-bit code, so 0 reads as 0 V.
        {Unipolar, 3, 0x000000, "0.000000000", "000000"},
        // Bits 3 to 7 of the gain byte take no part: 0x0F converts as 0x07.
        {Unipolar, 0x0F, 0xFFFFFE, "0.019531249", "FFFFFE"},
        {Bipolar, 0xF8, 0x400000, "1.250000075", "400000"},
        // Mode bits other than polarity and range take no part either.
        {static_cast<std::uint8_t>(0xBB & ~Unipolar & ~RangeLow), 0, 0x400000, "1.250000075",
            "400000"},
    };
    for (const ChannelCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " gain " << int(c.gainByte)
                                          << " code " << std::hex << c.code);
        const ChannelTexts texts = ChannelReadingTexts(c.code, c.gainByte, c.mode, ".");
        EXPECT_EQ(texts.volts, c.volts);
        EXPECT_EQ(texts.code, c.codeText);
    }
}

TEST(ChannelReadingTexts, CommaSeparatorGivesTheSameDigits)
{
    EXPECT_EQ(ChannelReadingTexts(0x800001, 0, Bipolar, ",").volts, "-2,499999851");
    EXPECT_EQ(ChannelReadingTexts(0x400000, 0, Unipolar, ",").volts, "0,625000037");
    EXPECT_EQ(ChannelReadingTexts(0x7FFFFF, 0, Bipolar, ",").volts, ">>>");
}

TEST(Conversion, GainFactorAndFullScaleCodes)
{
    const int factors[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(GainFactor(static_cast<std::uint8_t>(index)), factors[index]);
        EXPECT_EQ(GainFactor(static_cast<std::uint8_t>(index | 0xF8)), factors[index]);
    }
    EXPECT_EQ(FullScaleCodes(Unipolar).upper, 0xFFFFFF);
    EXPECT_EQ(FullScaleCodes(Unipolar).lower, -1);
    EXPECT_EQ(FullScaleCodes(Bipolar).upper, 0x7FFFFF);
    EXPECT_EQ(FullScaleCodes(Bipolar).lower, 0x800000);
    EXPECT_EQ(FullScaleCodes(static_cast<std::uint8_t>(~Unipolar)).lower, 0x800000);
}

TEST(Conversion, CodeToVoltsFormsTheStepInExtendedPrecision)
{
    // The step rounded once from the extended quotient, then scaled exactly.
    const double unipolarStep = static_cast<double>(2.5L / 1 / 16777215.0L);
    EXPECT_EQ(CodeToVolts(1, 1, Unipolar), unipolarStep);
    EXPECT_EQ(CodeToVolts(1, 1, Bipolar), 2 * unipolarStep);
    EXPECT_EQ(CodeToVolts(1, 1, Unipolar | RangeLow), unipolarStep / 2);
    EXPECT_EQ(CodeToVolts(0xFFFFFF, 1, Bipolar), -2 * unipolarStep);
    EXPECT_EQ(CodeToVolts(0x800001, 128, Bipolar),
        static_cast<double>(-8388607.0L * (2 * static_cast<double>(2.5L / 128 / 16777215.0L))));
}

TEST(Conversion, CodeTextIsSixUpperCaseHexDigits)
{
    EXPECT_EQ(CodeText(0), "000000");
    EXPECT_EQ(CodeText(0x00abcd), "00ABCD");
    EXPECT_EQ(CodeText(0xFFFFFF), "FFFFFF");
}

struct ThermometerCase
{
    std::uint8_t low;
    std::uint8_t sign;
    std::uint8_t countRemaining;
    std::uint8_t countPerDegree;
    long double value;
    const char *text;
};

TEST(Temperature, HalfDegreeCountsRefinedByTheCountRemainingAndRoundedToATenth)
{
    const ThermometerCase cases[] = {
        {0x33, 0, 99, 0, 25.5L, "25.5"}, // count remaining unused without count per degree
        {0xFF, 0xFF, 0, 0, -0.5L, "-0.5"},
        {0xEC, 0xFF, 0, 0, -10.0L, "-10.0"},
        {0x00, 0xFF, 0, 0, 0.0L, "0.0"},
        {0x33, 0, 12, 16, 25.0L, "25.0"},
        {0x33, 0, 8, 16, 25.25L, "25.3"},
        {0xFF, 0xFF, 12, 16, 0.0L, "0.0"},
        {0xCD, 0xFF, 8, 16, -24.75L, "-24.8"},
        {0x01, 0, 16, 16, -0.25L, "-0.3"},
        {0xC8, 0, 0, 0, 100.0L, "100.0"},
        {0xC9, 0, 0, 0, 100.5L, "101.0"},
        {0xFA, 0, 8, 16, 125.25L, "125.0"},
        {0x01, 0, 7, 10, (0.0L - 0.25L) + 3.0L / 10.0L, "0.1"}, // 0.05 only in extended
        // Any non-zero sign byte means negative; 0x32/0xCE are each other's negation.
        {0x32, 0, 0, 0, 25.0L, "25.0"},
        {0xCE, 0x01, 0, 0, -25.0L, "-25.0"},
        // A count remaining above the count per degree makes the fraction negative.
        {0x33, 0, 20, 16, 25.0L - 0.25L + (-4.0L / 16.0L), "24.5"},
    };
    for (const ThermometerCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "bytes " << int(c.low) << " " << int(c.sign) << " "
                                          << int(c.countRemaining) << " " << int(c.countPerDegree));
        EXPECT_EQ(TemperatureFromReply(c.low, c.sign, c.countRemaining, c.countPerDegree), c.value);
        EXPECT_EQ(TemperatureText(c.low, c.sign, c.countRemaining, c.countPerDegree, "."), c.text);
    }
}

TEST(Temperature, ExtendedSumDecidesTheHalf)
{
    // The same sum in double lies just below 0.05 and would show 0.0.
    const double inDouble = (0.0 - 0.25) + 3.0 / 10.0;
    EXPECT_LT(inDouble, 0.05);
    EXPECT_EQ(FormatFixed(inDouble, 3, 1, "."), "0.0");
    EXPECT_EQ(TemperatureText(0x01, 0, 7, 10, "."), "0.1");
    EXPECT_EQ(TemperatureText(0x01, 0, 7, 10, ","), "0,1");
}

struct FixedCase
{
    long double value;
    int precision;
    int decimals;
    const char *text;
};

TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheEighteenDigitExpansion)
{
    const FixedCase cases[] = {
        {-0.04L, 3, 1, "0.0"}, // rounds to zero: no minus sign
        {-0.05L, 3, 1, "-0.1"}, {0.0006L, 2, 3, "0.001"}, {0.0006L, 10, 3, "0.001"},
        {0.0006L, 18, 3, "0.001"}, {0.0004L, 10, 3, "0.000"},
        {99.96L, 3, 1, "100.0"}, // carry into a new leading digit
        {9.9999999996L, 10, 9, "10.000000000"}, {0.0999999996L, 10, 9, "0.100000000"},
        {-0.9999999996L, 10, 9, "-1.000000000"}, {999.5L, 3, 1, "1000.0"}, {0.95L, 3, 1, "1.0"},
        {100.5L, 3, 1, "101.0"}, {100.4L, 3, 1, "100.0"}, {-24.75L, 3, 1, "-24.8"},
        {0.0L, 10, 9, "0.000000000"}, {-0.0L, 3, 1, "0.0"},
        {1.5L, 3, 0, "2"}, // no decimals: no separator
        {123456.0L, 3, 1, "123000.0"}, // wider than the precision: kept digits padded
        {0.00000000049L, 10, 9, "0.000000000"}, {0.0000000005L, 10, 9, "0.000000001"},
        {1e-30L, 10, 9, "0.000000000"}, {0.5L, 1, 0, "1"}, // precision below 2 counts as 2
        {0.123456789012345678901L, 30, 25, "0.123456789012345679"}, // both limited to 18
    };
    for (const FixedCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << static_cast<double>(c.value) << " P "
                                          << c.precision << " D " << c.decimals);
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals, "."), c.text);
    }
}

TEST(FormatFixed, ExpansionThatRoundsIntoTheNextDecadeRaisesTheExponent)
{
    // Just below 0.1 by less than half a unit in the 18th digit: the 18-digit
    // expansion is 1.00000000000000000e-01, so E is 0 and one decimal gives 0.1.
    const long double justBelow = 0.1L - 0.1L * 1e-19L;
    ASSERT_LT(justBelow, 0.1L);
    EXPECT_EQ(FormatFixed(justBelow, 3, 1, "."), "0.1");
    EXPECT_EQ(FormatFixed(justBelow, 3, 2, "."), "0.10");
    // Just below a half in the 18-digit sense counts as the half.
    const long double nearHalf = 0.05L - 0.05L * 1e-19L;
    ASSERT_LT(nearHalf, 0.05L);
    EXPECT_EQ(FormatFixed(nearHalf, 3, 1, "."), "0.1");
    // Further below, it is cut.
    EXPECT_EQ(FormatFixed(0.05L - 1e-15L, 3, 1, "."), "0.0");
}

TEST(FormatFixed, UsesTheGivenSeparator)
{
    EXPECT_EQ(FormatFixed(-0.04L, 3, 1, ","), "0,0");
    EXPECT_EQ(FormatFixed(0.0006L, 3, 3, ","), "0,001");
    EXPECT_EQ(FormatFixed(99.96L, 3, 1, ","), "100,0");
    EXPECT_EQ(FormatFixed(1.25L, 10, 9, "\u066B"), "1\u066B250000000");
}

} // namespace
} // namespace veltar
