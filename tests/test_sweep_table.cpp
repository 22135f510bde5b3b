// The noise sweep's plan (steps, records, settling rows, the time it takes)
// and its table (the CSV line, the data-sheet text), worked out by hand.
#include "sweep_plan.h"
#include "sweep_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace veltar::recorder {
namespace {

using namespace std::chrono;

TEST(SweepPlan, RatesThenGainsAscendingEachRecordWhole)
{
    // Polarity unipolar, range low, buffer on, clock /256 kept; rate bits
    // replaced; both channels at the gain, test bits by the input.
    const DeviceConfig base {ModeBit::Unipolar | ModeBit::RangeLow | ModeBit::BufferOn
            | ModeBit::ModClock256 | ModeBit::Rate7_5Hz,
        0x05, 0x02};
    const auto steps = PlanSweep({15, 3.75, 15}, {128, 1, 8}, SweepInput::Zero, base);
    ASSERT_EQ(steps.size(), 6U);
    struct Expected
    {
        double rate;
        int gain;
        std::uint8_t mode;
        std::uint8_t gainByte;
    };
    const std::uint8_t kept
        = ModeBit::Unipolar | ModeBit::RangeLow | ModeBit::BufferOn | ModeBit::ModClock256;
    const Expected expected[] = {
        {3.75, 1, static_cast<std::uint8_t>(kept | ModeBit::Rate3_75Hz), 0x08},
        {3.75, 8, static_cast<std::uint8_t>(kept | ModeBit::Rate3_75Hz), 0x0B},
        {3.75, 128, static_cast<std::uint8_t>(kept | ModeBit::Rate3_75Hz), 0x0F},
        {15, 1, kept, 0x08},
        {15, 8, kept, 0x0B},
        {15, 128, kept, 0x0F},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].rateHz, expected[i].rate);
        EXPECT_EQ(steps[i].gain, expected[i].gain);
        EXPECT_EQ(steps[i].config.Mode, expected[i].mode);
        EXPECT_EQ(steps[i].config.Gain1, expected[i].gainByte);
        EXPECT_EQ(steps[i].config.Gain2, expected[i].gainByte);
    }
    const auto external = PlanSweep({7.5}, {4}, SweepInput::External, {});
    ASSERT_EQ(external.size(), 1U);
    EXPECT_EQ(external[0].config.Mode, ModeBit::Rate7_5Hz);
    EXPECT_EQ(external[0].config.Gain1, 0x02); // test bit clear
}

TEST(SweepPlan, IntervalSettlingRowsAndTheTimeOfTheConversions)
{
    // The interval is 5 % over the period; rows at 0, 1.05 T and 2.1 T start
    // within 3 T of the first and settle.
    const DeviceConfig fast {};
    const DeviceConfig slow {ModeBit::Rate3_75Hz, 0, 0};
    EXPECT_EQ(SweepInterval(fast), microseconds(70000));
    EXPECT_EQ(SweepInterval(slow), microseconds(280000));
    EXPECT_EQ(SettlingRows(fast), 3U);
    EXPECT_EQ(SettlingRows(slow), 3U);
    // (3 + 100) × 1/15 s + (3 + 100) × 1/3.75 s = 6.8667 s + 27.4667 s.
    const std::vector<SweepStep> steps {{15, 1, fast}, {3.75, 1, slow}};
    EXPECT_NEAR(
        duration<double>(ConversionsTime(steps, 100)).count(), 103 / 15.0 + 103 / 3.75, 1e-6);
}

SweepResult Result()
{
    SweepResult r;
    r.step = {7.5, 16, {ModeBit::Rate7_5Hz, 0x0C, 0x0C}};
    r.channel = 2;
    r.figures.count = 256;
    r.figures.meanVolts = -0.0000012345678;
    r.figures.sigmaMicrovolts = 0.281234;
    r.figures.peakToPeakMicrovolts = 1.98766;
    r.figures.sigmaCodes = 15.094;
    r.figures.peakToPeakCodes = 107;
    r.figures.effectiveBits = 20.0872;
    r.figures.noiseFreeBits = 17.2565;
    r.temperature = 23.4L;
    r.time = sys_days {2026y / 12 / 17} + 9h + 26min + 53s + 512ms;
    return r;
}

TEST(SweepTable, OneLineAStepAndChannel)
{
    EXPECT_EQ(SweepHeader,
        "rate_Hz,gain,channel,input,N,mean_V,rms_uV,pp_uV,rms_codes,pp_codes,effective_bits,"
        "noise_free_bits,temp_C,time_utc");
    SweepResult r = Result();
    EXPECT_EQ(SweepLine(r),
        "7.5,16,2,zero,256,-0.000001235,0.2812,1.9877,15.09,107,20.09,17.26,23.4,"
        "2026-12-17T09:26:53.512Z\n");
    // Without the thermometer, at the internal zero of nothing: empty fields
    // where a figure has no value.
    r.step.rateHz = 3.75;
    r.input = SweepInput::External;
    r.temperature.reset();
    r.figures.count = 1;
    r.figures.sigmaMicrovolts = r.figures.peakToPeakMicrovolts = r.figures.sigmaCodes
        = r.figures.peakToPeakCodes = r.figures.effectiveBits = r.figures.noiseFreeBits
        = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SweepLine(r), "3.75,16,2,external,1,-0.000001235,,,,,,,,2026-12-17T09:26:53.512Z\n");
}

TEST(SweepTable, TheDataSheetHasRatesDownAndGainsAcross)
{
    SweepResult a = Result();
    SweepResult b = Result();
    b.step.gain = 32;
    b.figures.sigmaMicrovolts = 0.2;
    b.figures.peakToPeakMicrovolts = 1.5;
    const std::string text = DataSheetTable({a, b}, 256);
    EXPECT_NE(text.find("Noise, inputs at the internal zero, 256 readings a step: "
                        "RMS µV (peak-to-peak µV)\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("gain 16"), std::string::npos) << text;
    EXPECT_NE(text.find("gain 32"), std::string::npos) << text;
    // 7.5 Hz, channel 2: 0.2812 (1.988), then 0.2 (1.5).
    EXPECT_NE(text.find("     7.5   2    0.2812 (1.988)         0.2 (1.5)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("20.09 (17.26)"), std::string::npos) << text;
    EXPECT_EQ(DataSheetTable({}, 256), "No step of the sweep was finished.\n");
}

} // namespace
} // namespace veltar::recorder
