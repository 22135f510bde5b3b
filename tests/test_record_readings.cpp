// The configuration record read by both sides of the wire: the front end's
// link and the simulator each take the Mode byte and the gain bytes apart on
// their own, so that a misreading on one side cannot hide behind the same
// misreading on the other. Every byte value is compared, and the simulator's
// reading is also held to the documented examples.
#include "converter_model.h"
#include "device_config.h"
#include "measurement.h"
#include "noise_table.h"
#include "output_rate.h"
#include "unit_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using veltar::sim::ReadGain;
using veltar::sim::ReadMode;

TEST(RecordReadings, EveryModeByteReadsTheSameOnBothSides)
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const auto mode = static_cast<std::uint8_t>(byte);
        SCOPED_TRACE(::testing::Message() << "Mode 0x" << std::hex << byte);
        const veltar::sim::ModeReading sim = ReadMode(mode);
        EXPECT_EQ(sim.rateHz, veltar::OutputRateHz(mode));
        EXPECT_EQ(
            veltar::sim::ConversionPeriodSeconds(mode), veltar::ConversionPeriodSeconds(mode));
        EXPECT_EQ(sim.unipolar, veltar::FullScaleCodes(mode).lower == -1);
        EXPECT_EQ(sim.bufferOn, (mode & veltar::ModeBit::BufferOn) != 0);
        EXPECT_EQ(sim.clock256, (mode & veltar::ModeBit::ModClock256) != 0);
        // The range as the link converts a full-scale code of gain 1.
        const std::int32_t fullScaleCode = sim.unipolar ? 0xFFFFFF : 0x7FFFFF;
        EXPECT_NEAR(veltar::CodeToVolts(fullScaleCode, 1, mode), sim.rangeVolts, 1e-6);
    }
}

TEST(RecordReadings, EveryGainByteReadsTheSameOnBothSides)
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const auto gainByte = static_cast<std::uint8_t>(byte);
        SCOPED_TRACE(::testing::Message() << "gain byte 0x" << std::hex << byte);
        const veltar::sim::GainReading sim = ReadGain(gainByte);
        EXPECT_EQ(sim.gain, veltar::GainFactor(gainByte));
        EXPECT_EQ(sim.testMode, (gainByte & veltar::GainBit::TestMode) != 0);
    }
}

// A code the simulator makes for a voltage reads back as that voltage in the
// link, under every Mode and gain byte: polarity, range and gain agree.
TEST(RecordReadings, CodesTheSimulatorMakesReadBackAsTheirVolts)
{
    for (unsigned mode = 0; mode <= 0xFF; ++mode) {
        for (unsigned gainByte = 0; gainByte <= 0xFF; ++gainByte) {
            const auto m = static_cast<std::uint8_t>(mode);
            const auto g = static_cast<std::uint8_t>(gainByte);
            const double fullScale = ReadMode(m).rangeVolts / ReadGain(g).gain;
            const double step = (ReadMode(m).unipolar ? 1.0 : 2.0) * fullScale / 16777215.0;
            for (const double share : {0.37, -0.61}) {
                const double volts
                    = ReadMode(m).unipolar ? std::fabs(share) * fullScale : share * fullScale;
                const auto code = static_cast<std::int32_t>(veltar::sim::ChannelCode(m, g, volts));
                const double back = veltar::CodeToVolts(code, veltar::GainFactor(g), m);
                ASSERT_NEAR(back, volts, step)
                    << "Mode 0x" << std::hex << mode << ", gain byte 0x" << gainByte;
            }
        }
    }
}

// The front end keeps no noise table: the simulator's own must follow what
// the protocol says of the converter (more noise at a higher rate, less in
// volts at a higher gain), and only the rate bits and the gain index may
// choose its entry.
TEST(RecordReadings, TheSimulatorsNoiseFollowsRateAndGainOnly)
{
    for (unsigned mode = 0; mode <= 0xFF; ++mode) {
        for (unsigned gainByte = 0; gainByte <= 0xFF; ++gainByte) {
            const auto m = static_cast<std::uint8_t>(mode);
            const auto g = static_cast<std::uint8_t>(gainByte);
            SCOPED_TRACE(::testing::Message()
                << "Mode 0x" << std::hex << mode << ", gain byte 0x" << gainByte);
            const double noise = veltar::sim::TypicalNoiseMicrovolts(m, g);
            const auto rateOnly = static_cast<std::uint8_t>(m & 0x03); // the rate bits
            const auto indexOnly = static_cast<std::uint8_t>(g & 0x07); // the gain index
            ASSERT_EQ(noise, veltar::sim::TypicalNoiseMicrovolts(rateOnly, indexOnly));
            ASSERT_GT(noise, 0.0);
            if (indexOnly > 0) {
                const auto lowerGain = static_cast<std::uint8_t>(indexOnly - 1);
                ASSERT_LT(noise, veltar::sim::TypicalNoiseMicrovolts(m, lowerGain));
            }
        }
    }
    for (unsigned index = 0; index < 8; ++index) {
        const auto g = static_cast<std::uint8_t>(index);
        const double at3_75 = veltar::sim::TypicalNoiseMicrovolts(0x02, g);
        const double at7_5 = veltar::sim::TypicalNoiseMicrovolts(0x01, g);
        const double at15 = veltar::sim::TypicalNoiseMicrovolts(0, g);
        EXPECT_LT(at3_75, at7_5) << "gain index " << index;
        EXPECT_LT(at7_5, at15) << "gain index " << index;
    }
}

TEST(RecordReadings, TheSimulatorReadsTheDocumentedExamples)
{
    const veltar::sim::ModeReading mode71 = ReadMode(0x71);
    EXPECT_TRUE(mode71.unipolar);
    EXPECT_TRUE(mode71.clock256);
    EXPECT_TRUE(mode71.bufferOn);
    EXPECT_EQ(mode71.rateHz, 7.5);
    EXPECT_EQ(mode71.rangeVolts, 2.5);
    EXPECT_EQ(ReadMode(0x03).rateHz, 7.5); // 0x01 wins over 0x02
    EXPECT_EQ(ReadMode(0x02).rateHz, 3.75);
    EXPECT_EQ(ReadMode(0x00).rateHz, 15.0);
    EXPECT_EQ(ReadMode(0x04).rangeVolts, 1.25);
    EXPECT_FALSE(ReadMode(0x00).unipolar);

    EXPECT_EQ(ReadGain(0x0B).gain, 8);
    EXPECT_TRUE(ReadGain(0x0B).testMode);
    EXPECT_EQ(ReadGain(0x07).gain, 128);
    EXPECT_FALSE(ReadGain(0x07).testMode);
}

} // namespace
