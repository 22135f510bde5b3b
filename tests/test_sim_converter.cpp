// The simulator's converter in time: noise as the table gives it, clipping at
// full scale, conversions at the output rate, test mode, temperature coupling
// and seeds. Time is handed in, so ten thousand conversions take no waiting.
#include "converter.h"
#include "noise_table.h"
#include "unit_model.h"
#include "unit_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using veltar::sim::UnitModel;

// Bits of the mode byte as these tests use it. Mode 0 is bipolar, 2.5 V range, 15 Hz.
constexpr std::uint8_t kUnipolar = 0x40;
constexpr std::uint8_t kRangeLow = 0x04;
constexpr std::uint8_t k7_5Hz = 0x01;
constexpr std::uint8_t k3_75Hz = 0x02;
// Set in a gain byte, not the mode byte: it puts that channel into test mode. The gain exponent is
// the byte's low three bits.
constexpr std::uint8_t kTestBit = 0x08;

// A unit that converts at its output rate with the typical noise, its
// inputs fixed.
UnitModel ConverterUnit(double volts1, double volts2 = 0.0, std::uint64_t seed = 7)
{
    UnitModel unit;
    unit.SetSeed(seed);
    unit.converter().SetTimed(true);
    // No override: each channel draws the table's typical noise for its mode and gain.
    unit.converter().SetNoise(1, std::nullopt);
    unit.converter().SetNoise(2, std::nullopt);
    unit.SetInputVoltage(1, volts1);
    unit.SetInputVoltage(2, volts2);
    return unit;
}

std::uint32_t CodeOf(const Bytes &reply)
{
    // Byte 0 of a reply is the status. The code follows in three bytes, low byte first. For
    // example, {0, 0x9A, 0x99, 0x19} gives 0x19999A.
    return std::uint32_t {reply.at(1)} | std::uint32_t {reply.at(2)} << 8U
        | std::uint32_t {reply.at(3)} << 16U;
}

// The volts a code stands for, as the front end reads it.
double VoltsOf(std::uint32_t code, std::uint8_t mode, std::uint8_t gainByte)
{
    // Full scale is the range divided by 2^gain. For example, gain byte 0x0B keeps 3, so 2.5 V / 8
    // = 0.3125 V.
    const double fullScale = ((mode & kRangeLow) != 0 ? 1.25 : 2.5) / (1U << (gainByte & 7U));
    if ((mode & kUnipolar) != 0)
        return code * fullScale / 16777215.0;
    // Bipolar codes are 24-bit two's complement: 0x800000 is -8388608. The span of 2 × full scale
    // covers the whole code range, so at gain 1 and 2.5 V, 0.5 V reads as 0x19999A.
    const auto signedCode
        = static_cast<double>(code > 0x7FFFFF ? static_cast<std::int64_t>(code) - 0x1000000
                                              : static_cast<std::int64_t>(code));
    return signedCode * 2.0 * fullScale / 16777215.0;
}

// `count` successive conversions of channel 1, one read per period,
// starting one period after a configuration write at 0 s.
std::vector<std::uint32_t> Conversions(UnitModel &unit, const Bytes &config, int count)
{
    // Command 4 writes the configuration at 0 s, which restarts the conversion timing. A reply of
    // {0} is the status for success.
    EXPECT_EQ(unit.Answer(4, config, 0.0), Bytes {0});
    const double period = veltar::sim::ConversionPeriodSeconds(config[0]);
    std::vector<std::uint32_t> codes;
    codes.reserve(static_cast<std::size_t>(count));
    // Each read falls half a period after conversion i finishes, away from the boundaries, so
    // every read sees a new conversion.
    for (int i = 1; i <= count; ++i)
        codes.push_back(CodeOf(unit.Answer(6, {}, (i + 0.5) * period)));
    return codes;
}

struct Moments
{
    double mean = 0.0;
    double sigma = 0.0;
};

Moments MomentsOf(const std::vector<double> &values)
{
    double mean = 0.0;
    for (const double v : values)
        mean += v;
    mean /= static_cast<double>(values.size());
    double squares = 0.0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    // Sample deviation with n-1, so it needs at least two values.
    return {mean, std::sqrt(squares / static_cast<double>(values.size() - 1))};
}

TEST(SimConverter, NoiseHasTheTablesSigmaAroundTheInput)
{
    struct Case
    {
        const char *what;
        std::uint8_t mode;
        std::uint8_t gain;
        double volts;
    };
    const Case cases[] = {
        {"15 Hz, gain 1, bipolar", 0x00, 0, 0.5},
        {"3.75 Hz, gain 1, bipolar, negative input", k3_75Hz, 0, -1.1},
        {"7.5 Hz, gain 8, unipolar", k7_5Hz | kUnipolar, 3, 0.1},
        {"15 Hz, gain 32, range 1.25 V", kRangeLow, 5, 0.01},
        {"3.75 Hz, gain 128, unipolar", k3_75Hz | kUnipolar, 7, 0.009},
    };
    constexpr int count = 10000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UnitModel unit = ConverterUnit(c.volts);
        std::vector<double> volts;
        for (const std::uint32_t code : Conversions(unit, {c.mode, c.gain, 0}, count))
            volts.push_back(VoltsOf(code, c.mode, c.gain));
        const double sigma = veltar::sim::TypicalNoiseMicrovolts(c.mode, c.gain) * 1e-6;
        const Moments moments = MomentsOf(volts);
        // The mean must lie within three standard errors. At 10000 conversions that is 3% of
        // sigma.
        EXPECT_NEAR(moments.mean, c.volts, 3.0 * sigma / std::sqrt(count));
        // The spread must match the table's sigma to within 5%.
        EXPECT_NEAR(moments.sigma, sigma, 0.05 * sigma);
    }
}

TEST(SimConverter, NoiseOverrideAndCleanSignal)
{
    UnitModel unit = ConverterUnit(0.25);
    // A fixed 20 uV replaces the table value for channel 1.
    unit.converter().SetNoise(1, 20.0);
    std::vector<double> volts;
    for (const std::uint32_t code : Conversions(unit, {0, 0, 0}, 4000))
        volts.push_back(VoltsOf(code, 0, 0));
    EXPECT_NEAR(MomentsOf(volts).sigma, 20e-6, 1e-6);

    unit.converter().SetNoise(1, 0.0);
    const auto clean = Conversions(unit, {0, 0, 0}, 50);
    // Without noise, every code is exact: 0.25 V / 5 V × 16777215 = 838860.75, which rounds to
    // 0x0CCCCD.
    EXPECT_EQ(std::count(clean.begin(), clean.end(), 0x0CCCCD), 50);
}

TEST(SimConverter, TableNoiseIsMoreThanACodeAndFollowsRateAndGain)
{
    for (std::size_t rate = 0; rate < 3; ++rate) {
        for (std::size_t gain = 0; gain < 8; ++gain) {
            SCOPED_TRACE(::testing::Message() << "rate row " << rate << " gain index " << gain);
            const double microvolts = veltar::sim::NoiseTableMicrovolts[rate][gain];
            // The smallest code step: unipolar, range 1.25 V.
            const double step = 1.25 / (1U << gain) / 16777215.0;
            EXPECT_GT(microvolts * 1e-6, 0.5 * step);
            if (gain > 0) {
                // In microvolts, noise falls as the gain rises and grows with the rate row index.
                EXPECT_LT(microvolts, veltar::sim::NoiseTableMicrovolts[rate][gain - 1]);
            }
            if (rate > 0) {
                EXPECT_GT(microvolts, veltar::sim::NoiseTableMicrovolts[rate - 1][gain]);
            }
        }
    }
    // Mode 0x03 (both rate bits) uses row 1. Gain byte 0x0B uses index 3, so the test bit does not
    // change the lookup.
    EXPECT_EQ(
        veltar::sim::TypicalNoiseMicrovolts(0x03, 0x0B), veltar::sim::NoiseTableMicrovolts[1][3]);
}

// The share of `codes` equal to `code`.
double ShareOf(const std::vector<std::uint32_t> &codes, std::uint32_t code)
{
    return static_cast<double>(std::count(codes.begin(), codes.end(), code))
        / static_cast<double>(codes.size());
}

TEST(SimConverter, CodesClipAtFullScale)
{
    struct Case
    {
        const char *what;
        std::uint8_t mode;
        double volts;
        std::uint32_t clipped; // the full-scale code, about half the conversions
        std::uint32_t low; // every code lies in low .. high
        std::uint32_t high;
    };
    const Case cases[] = {
        {"bipolar, at +2.5 V", 0x00, 2.5, 0x7FFFFF, 0x7FFF00, 0x7FFFFF},
        {"bipolar, at -2.5 V", 0x00, -2.5, 0x800000, 0x800000, 0x8000FF},
        {"unipolar, at 0 V", kUnipolar, 0.0, 0x000000, 0x000000, 0x0000FF},
        {"unipolar, at 2.5 V", kUnipolar, 2.5, 0xFFFFFF, 0xFFFF00, 0xFFFFFF},
        {"range 1.25 V, bipolar, at +1.25 V", kRangeLow, 1.25, 0x7FFFFF, 0x7FFF00, 0x7FFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UnitModel unit = ConverterUnit(c.volts);
        const auto codes = Conversions(unit, {c.mode, 0, 0}, 2000);
        EXPECT_NEAR(ShareOf(codes, c.clipped), 0.5, 0.05);
        for (const std::uint32_t code : codes)
            ASSERT_TRUE(code >= c.low && code <= c.high) << std::hex << code;
    }
    // Far beyond full scale every conversion is the full-scale code.
    UnitModel unit = ConverterUnit(-3.0);
    // At -3 V, every draw clips to the lowest code: 0 when unipolar, 0x800000 when bipolar.
    EXPECT_EQ(ShareOf(Conversions(unit, {kUnipolar, 0, 0}, 100), 0), 1.0);
    EXPECT_EQ(ShareOf(Conversions(unit, {0x00, 0, 0}, 100), 0x800000), 1.0);
}

TEST(SimConverter, PollingTwiceTheRateRepeatsEachCode)
{
    for (const std::uint8_t mode : {std::uint8_t {0x00}, k7_5Hz, k3_75Hz}) {
        SCOPED_TRACE(veltar::sim::ReadMode(mode).rateHz);
        UnitModel unit = ConverterUnit(1.0);
        ASSERT_EQ(unit.Answer(4, Bytes {mode, 0, 0}, 0.0), Bytes {0});
        const double period = veltar::sim::ConversionPeriodSeconds(mode);
        std::vector<std::uint32_t> codes;
        for (int i = 0; i < 400; ++i)
            codes.push_back(CodeOf(unit.Answer(6, {}, (20.25 + i / 2.0) * period)));
        int changes = 0;
        for (std::size_t i = 1; i < codes.size(); ++i) {
            if (codes[i] != codes[i - 1])
                ++changes;
            // A new code appears only on every second read.
            if (i % 2 == 1) {
                EXPECT_EQ(codes[i], codes[i - 1]) << i;
            }
        }
        // 200 conversions; two in a row may come out the same code.
        EXPECT_GE(changes, 190);
        EXPECT_LE(changes, 199);
    }
}

TEST(SimConverter, ConfigurationWriteRestartsThePeriod)
{
    UnitModel unit = ConverterUnit(0.5, -0.5);
    unit.converter().SetNoise(1, 0.0);
    unit.converter().SetNoise(2, 0.0);
    ASSERT_EQ(unit.Answer(4, Bytes {0x00, 0, 0}, 0.0), Bytes {0});
    // Before the first conversion has finished: the code from before (0).
    EXPECT_EQ(CodeOf(unit.Answer(6, {}, 0.05)), 0U);
    EXPECT_EQ(CodeOf(unit.Answer(6, {}, 0.07)), 0x19999AU);

    // Gain 2 at 3.75 Hz, written in the middle of a 15 Hz period.
    const double written = 10.03;
    // At 10.03 s, 150.45 periods of 15 Hz have passed. This write sets 3.75 Hz and gain 2 on both
    // channels.
    ASSERT_EQ(unit.Answer(4, Bytes {k3_75Hz, 1, 1}, written), Bytes {0});
    const double period = 1.0 / 3.75;
    // Just before one new period ends, both channels still give their old gain-1 codes. Just
    // after, the codes double: 0x333333 for +0.5 V and 0xCCCCCD for -0.5 V.
    EXPECT_EQ(CodeOf(unit.Answer(6, {}, written + 0.99 * period)), 0x19999AU);
    EXPECT_EQ(CodeOf(unit.Answer(7, {}, written + 0.99 * period)), 0xE66666U);
    EXPECT_EQ(CodeOf(unit.Answer(6, {}, written + 1.01 * period)), 0x333333U);
    EXPECT_EQ(CodeOf(unit.Answer(7, {}, written + 1.01 * period)), 0xCCCCCDU);

    // A write the unit refuses (not ready) restarts nothing.
    unit.SetStatus(4, 3);
    ASSERT_EQ(unit.Answer(4, Bytes {0x00, 0, 0}, written + 1.5 * period), Bytes {3});
    unit.SetInputVoltage(1, 0.3);
    // The conversion at 2.01 periods keeps the 3.75 Hz schedule and gain 2: 0.3 V × 2 / 5 V ×
    // 16777215 rounds to 0x1EB852.
    EXPECT_EQ(CodeOf(unit.Answer(6, {}, written + 2.01 * period)), 0x1EB852U);
}

TEST(SimConverter, TestModeConvertsTheInternalZeroWithNoise)
{
    struct Case
    {
        const char *what;
        std::uint8_t mode;
    };
    for (const Case &c : {Case {"bipolar", 0x00}, Case {"unipolar", kUnipolar}}) {
        SCOPED_TRACE(c.what);
        UnitModel unit = ConverterUnit(1.0, 1.0);
        const auto codes = Conversions(unit, {c.mode, kTestBit, 0}, 4000);
        std::vector<double> volts;
        for (const std::uint32_t code : codes)
            volts.push_back(VoltsOf(code, c.mode, 0));
        const double sigma = veltar::sim::TypicalNoiseMicrovolts(c.mode, 0) * 1e-6;
        if (c.mode == 0x00) {
            // Bipolar test mode centres on 0 V, within four standard errors, with the table's
            // sigma.
            EXPECT_NEAR(MomentsOf(volts).mean, 0.0, 4.0 * sigma / std::sqrt(4000.0));
            EXPECT_NEAR(MomentsOf(volts).sigma, sigma, 0.05 * sigma);
        } else {
            // Negative half of the noise clips at code 0.
            EXPECT_NEAR(ShareOf(codes, 0), 0.5, 0.05);
            // Unipolar, the positive half stays within a few hundred codes of zero.
            EXPECT_LT(*std::max_element(codes.begin(), codes.end()), 0x100U);
        }
        // Channel 2, test bit clear, still reads its input.
        EXPECT_NEAR(VoltsOf(CodeOf(unit.Answer(7, {}, 1e4)), c.mode, 0), 1.0, 1e-4);
    }
}

TEST(SimConverter, SeedFixesEveryDraw)
{
    const auto run = [](std::uint64_t seed) {
        UnitModel unit = ConverterUnit(0.5, 0.5, seed);
        unit.SetInputVoltage(1, std::nullopt);
        std::vector<std::uint32_t> codes = Conversions(unit, {0x00, 0, 2}, 200);
        // The temperature draw, scaled to micro-degrees and rounded, is compared too, so the seed
        // must fix it as well.
        codes.push_back(static_cast<std::uint32_t>(std::lround(unit.Temperature(33.0) * 1e6)));
        return codes;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));

    // A conversion's draw does not depend on how often the unit was read.
    UnitModel often = ConverterUnit(0.5, 0.5, 11);
    UnitModel seldom = ConverterUnit(0.5, 0.5, 11);
    for (int i = 1; i < 100; ++i)
        often.Answer(6, {}, i / 150.0);
    EXPECT_EQ(often.Answer(6, {}, 7.02), seldom.Answer(6, {}, 7.02));
}

TEST(SimConverter, InputFollowsTheTemperatureByItsTempco)
{
    UnitModel unit;
    const UnitModel uncoupled;
    unit.SetInputVoltage(1, 0.1);
    unit.SetTempco(1, 100.0);
    for (const double t : {0.0, 17.0, 30.0, 61.0, 95.0}) {
        SCOPED_TRACE(t);
        // The input is the set value plus tempco uV per degree times (temperature − 25). For
        // example, at 35 degrees: 0.1 + 100e-6 × 10 = 0.101 V.
        EXPECT_NEAR(unit.InputVoltage(1, t), 0.1 + 100e-6 * (unit.Temperature(t) - 25.0), 1e-12);
        // Channel 2 has no tempco, so it matches an unchanged unit.
        EXPECT_EQ(unit.InputVoltage(2, t), uncoupled.InputVoltage(2, t));
    }
    // Left unset, the temperature varies with time, so the coupled input does too.
    EXPECT_NE(unit.InputVoltage(1, 0.0), unit.InputVoltage(1, 30.0));
    unit.SetTemperature(35.0);
    EXPECT_NEAR(unit.InputVoltage(1, 5.0), 0.101, 1e-12);
    unit.SetTempco(1, 0.0);
    // With tempco 0, the input is exactly the set value.
    EXPECT_EQ(unit.InputVoltage(1, 5.0), 0.1);
}

} // namespace
