// The simulator and the noise figures checked against each other, end to
// end: the poll cycle reads the simulator through libwsp32 on a real
// pseudo-terminal, each tick becomes a recording's row, and the figures of
// the rows must find the noise the simulator was told to add. The
// simulator's clock is advanced by one conversion period per tick, so every
// tick reads a fresh conversion and no real time is waited out.
#include "noise_table.h"
#include "output_rate.h"
#include "poll_cycle.h"
#include "row_builder.h"
#include "run_figures.h"
#include "simulator_link_fixture.h"
#include "tick_outcome.h"
#include "wsp32_frame_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>

namespace veltar {
namespace {

class FiguresOfRows final : public TickObserver
{
public:
    void TickDone(const TickOutcome &tick) override
    {
        if (std::optional<record::TickRow> row = builder.Build(tick)) {
            // The rows' times on the simulator's clock, which the test steps.
            row->elapsed = clock->load();
            figures.Add(*row);
            if (row->status == record::RowStatus::Ok)
                ++okRows;
        }
    }
    const std::atomic<double> *clock = nullptr;
    record::RowBuilder builder;
    record::RunFigures figures;
    int okRows = 0;
};

class SimulatedNoiseFigures : public testing::SimulatorLinkFixture<Wsp32FrameLibrary>
{
protected:
    SimulatedNoiseFigures() { baud = 230400; }

    // Polls `ticks` times, one conversion period apart on the simulator's
    // clock, and returns the figures of channel 1 and 2.
    std::vector<record::ChannelSetFigures> Record(int ticks)
    {
        std::atomic<double> seconds {0.0};
        simulator().SetTimeSource([&seconds] { return seconds.load(); });
        FiguresOfRows rows;
        rows.clock = &seconds;
        cycle.SetObserver(&rows);
        const double period = ConversionPeriodSeconds(config.Mode);
        cycle.LinkReady = false;
        cycle.TimerTimer(); // bring-up: writes the record, restarting the conversions
        EXPECT_TRUE(cycle.LinkReady);
        for (int i = 0; i < ticks; ++i) {
            seconds = seconds + period;
            cycle.TimerTimer();
        }
        cycle.SetObserver(nullptr);
        simulator().SetTimeSource({});
        EXPECT_EQ(rows.okRows, ticks);
        return rows.figures.ChannelSets();
    }
};

TEST_F(SimulatedNoiseFigures, FiguresFindTheNoiseTheSimulatorAdds)
{
    simulator().BehaveAsConverter();
    simulator().SetSeed(2024);
    simulator().SetInputVoltage(1, 0.1);
    simulator().SetInputVoltage(2, -0.012);
    struct Case
    {
        const char *what;
        DeviceConfig config;
        std::optional<double> noise1; // nothing: the typical noise
    };
    const Case cases[] = {
        {"a noise of 5 uV at gain 1, 15 Hz; gain 128 from the table", {0x00, 0x00, 0x07}, 5.0},
        {"the table at gain 2 and at gain 128, 3.75 Hz", {ModeBit::Rate3_75Hz, 0x01, 0x07},
            std::nullopt},
        {"unipolar 7.5 Hz, gain 16; channel 2 clips at 0 and is left out",
            {ModeBit::Rate7_5Hz | ModeBit::Unipolar, 0x04, 0x07}, std::nullopt},
    };
    constexpr int ticks = 1500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        config = c.config;
        simulator().SetNoise(1, c.noise1);
        const auto sets = Record(ticks);
        ASSERT_GE(sets.size(), 1U);
        for (const record::ChannelSetFigures &set : sets) {
            const int channel = set.key.channel;
            SCOPED_TRACE(::testing::Message() << "channel " << channel);
            if (channel == 2 && (config.Mode & ModeBit::Unipolar) != 0)
                continue;
            const std::uint8_t gainByte = channel == 1 ? config.Gain1 : config.Gain2;
            const double expected = channel == 1 && c.noise1
                ? *c.noise1
                : sim::TypicalNoiseMicrovolts(config.Mode, gainByte);
            const record::NoiseFigures &figures = set.figures;
            // Polled a period apart, the first three rows settle.
            EXPECT_EQ(figures.settlingCount, 3U);
            EXPECT_EQ(figures.count, static_cast<std::size_t>(ticks) - 3);
            EXPECT_NEAR(figures.sigmaMicrovolts, expected, 0.05 * expected);
            EXPECT_NEAR(figures.meanVolts, channel == 1 ? 0.1 : -0.012,
                4.0 * expected * 1e-6 / std::sqrt(ticks));
            EXPECT_NEAR(figures.effectiveBits, 24.0 - std::log2(figures.sigmaCodes), 1e-9);
        }
    }
}

} // namespace
} // namespace veltar
