// The command set and the poll cycle against veltar-sim on a real
// pseudo-terminal, through libwsp32. Ticks are driven directly.
#include "command_set.h"
#include "frame_codec.h"
#include "link_texts.h"
#include "measurement.h"
#include "poll_cycle.h"
#include "recording_display.h"
#include "simulator_link_fixture.h"
#include "status_texts.h"
#include "wsp32_frame_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace veltar {
namespace {

using testing::RecordingDisplay;

// The link texts are copied into strings so they can be compared with display writes and joined
// with the "Status:" prefix.
const std::string NoLink(NoLinkText);
const std::string ExchangeError(ExchangeErrorText);

class LinkWithSimulator : public testing::SimulatorLinkFixture<Wsp32FrameLibrary>
{
protected:
    // The texts the conversion gives for what the simulator last answered.
    ChannelTexts Expected(int channel)
    {
        // The expected texts come from the same conversion applied to the code the simulator
        // actually sent. This avoids fixed numbers that would depend on the simulator's noise or
        // rounding.
        const auto code = static_cast<std::int32_t>(simulator().LastCode(channel));
        // Channel 1 converts with Gain1 and channel 2 with Gain2. Both use the shared Mode byte.
        return ChannelReadingTexts(
            code, channel == 1 ? config.Gain1 : config.Gain2, config.Mode, ".");
    }

    void ExpectReadingsAsAnswered()
    {
        for (const int channel : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "channel " << channel);
            const ChannelTexts expected = Expected(channel);
            EXPECT_EQ(display.cells[channel == 1 ? Cell::ADC1 : Cell::ADC2], expected.volts);
            // At an end code the conversion gives no code text, and the code cell keeps its old
            // content, so it is only compared when a text exists.
            if (expected.code) {
                EXPECT_EQ(display.cells[channel == 1 ? Cell::Code1 : Cell::Code2], *expected.code);
            }
        }
    }
};

TEST_F(LinkWithSimulator, CommandSetExchangesEveryCommand)
{
    ReplyHeader header;
    // Identify comes first. Its reply data must match ProductIdentity.
    ExchangeResult result = commands.Exchange(CmdIdentify, config, header);
    ASSERT_TRUE(result.sent);
    ASSERT_TRUE(result.received);
    EXPECT_TRUE(IdentityMatches(commands.RxData));
    EXPECT_EQ(ReceivedIdentity(commands.RxData), ProductIdentity);

    config = {static_cast<std::uint8_t>(ModeBit::Unipolar | ModeBit::BufferOn), 0x03, 0x0D};
    // An empty list of messages means every step of the configuration write was accepted.
    EXPECT_EQ(WriteConfiguration(commands, config, header, texts), std::vector<std::string> {});
    // The simulator must now hold exactly the three bytes that were sent.
    EXPECT_EQ(simulator().Configuration(), (sim::UnitConfig {0x50, 0x03, 0x0D}));

    for (const Command command : {CmdReadChannel1, CmdReadChannel2}) {
        result = commands.Exchange(command, config, header);
        ASSERT_TRUE(result.received);
        EXPECT_TRUE(ReadReplyAccepted(command, header, commands.RxData));
        // The code decoded from the reply must equal the code the simulator produced for that
        // channel.
        EXPECT_EQ(ReplyCode(commands.RxData),
            static_cast<std::int32_t>(simulator().LastCode(command == CmdReadChannel1 ? 1 : 2)));
    }
    // A low byte of 0xCD with sign 0xFF and a count remaining of 8 of 16 makes -24.75 degrees.
    // Halves round away from zero, so it shows as -24.8.
    simulator().SetThermometerReply(std::array<std::uint8_t, 4> {0xCD, 0xFF, 8, 16});
    result = commands.Exchange(CmdReadThermometer, config, header);
    ASSERT_TRUE(result.received);
    EXPECT_TRUE(ReadReplyAccepted(CmdReadThermometer, header, commands.RxData));
    const RxBuffer &rx = commands.RxData;
    EXPECT_EQ(TemperatureText(rx[1], rx[2], rx[3], rx[4], "."), "-24.8");

    // Each command appears once, in the order it was sent. Only the configuration write, command
    // 4, carries data: its three bytes.
    EXPECT_EQ(simulator().Log(),
        (std::vector<std::string> {"cmd=3 len=0 data=", "cmd=4 len=3 data=50 03 0D",
            "cmd=6 len=0 data=", "cmd=7 len=0 data=", "cmd=8 len=0 data="}));
}

TEST_F(LinkWithSimulator, StatusesAndWrongEchoAreJudged)
{
    ReplyHeader header;
    // A non-zero status in the reply turns into a message instead of an accepted write.
    simulator().SetStatus(CmdWriteConfig, 2);
    EXPECT_EQ(WriteConfiguration(commands, config, header, texts),
        std::vector<std::string> {"Устройство занято"});
    simulator().ClearStatuses();
    simulator().SetStatus(CmdReadChannel2, 3);
    commands.Exchange(CmdReadChannel2, config, header);
    EXPECT_EQ(JudgeReadReply(CmdReadChannel2, header, commands.RxData, texts, Channel2Suffix),
        "Устройство не готово (канал 2)");
    simulator().ClearStatuses();
    // The reply now echoes a different command: channel 1's request comes back marked as channel
    // 2's. The header shows the echo, and the judge must call it an exchange error.
    simulator().SetWrongEcho(true);
    commands.Exchange(CmdReadChannel1, config, header);
    EXPECT_EQ(header.h2, CmdReadChannel2);
    EXPECT_EQ(JudgeReadReply(CmdReadChannel1, header, commands.RxData, texts, Channel1Suffix),
        ExchangeError);
}

TEST_F(LinkWithSimulator, PollCycleShowsWhatTheSimulatorAnswered)
{
    config = {0, 0, 7}; // bipolar, ±2.5 V; gain 1 and 128
    simulator().SetInputVoltage(1, 1.0);
    simulator().SetInputVoltage(2, -0.01);
    simulator().SetTemperature(21.5);
    display.useThermometer = true;

    // The first tick only brings the link up: identify, then the configuration write, as the log
    // below shows.
    cycle.TimerTimer(); // bring-up
    EXPECT_TRUE(cycle.LinkReady);
    EXPECT_EQ(display.status, ProductIdentity);
    EXPECT_EQ(simulator().Configuration(), (sim::UnitConfig {0, 0, 7}));
    cycle.TimerTimer(); // first poll
    cycle.TimerTimer();
    EXPECT_EQ(display.status, ProductIdentity);
    // A linked cycle runs at 500 between ticks.
    EXPECT_EQ(display.period, 500);
    ExpectReadingsAsAnswered();
    const auto thermometer = simulator().LastThermometer();
    EXPECT_EQ(display.cells[Cell::Temp],
        TemperatureText(thermometer[0], thermometer[1], thermometer[2], thermometer[3], "."));
    EXPECT_EQ(display.cells[Cell::Temp], "21.5");
    // Either side of 1.0 is accepted, because the conversion step may put the reading just below
    // or at it.
    EXPECT_TRUE(display.cells[Cell::ADC1].starts_with("0.99999")
        || display.cells[Cell::ADC1].starts_with("1.00000"))
        << display.cells[Cell::ADC1];
    EXPECT_TRUE(display.cells[Cell::ADC2].starts_with("-0.0099")
        || display.cells[Cell::ADC2].starts_with("-0.0100"))
        << display.cells[Cell::ADC2];

    const std::vector<std::string> log = simulator().Log();
    // With the thermometer on, each poll sends the thermometer command first, then channel 1, then
    // channel 2.
    const std::vector<std::string> expected = {"cmd=3 len=0 data=", "cmd=4 len=3 data=00 00 07",
        "cmd=8 len=0 data=", "cmd=6 len=0 data=", "cmd=7 len=0 data=", "cmd=8 len=0 data=",
        "cmd=6 len=0 data=", "cmd=7 len=0 data="};
    EXPECT_EQ(log, expected);
}

TEST_F(LinkWithSimulator, SilenceThenRecovery)
{
    cycle.TimerTimer();
    cycle.TimerTimer();
    ASSERT_FALSE(cycle.HoldStatus);
    display.TakeWrites();

    simulator().SetSilent(true);
    cycle.TimerTimer(); // both channel receives time out
    // With no answers, each channel writes "no link" and zeroed cells, then the exchange error and
    // zeroed cells again. Channel 2 is still tried after channel 1 fails.
    EXPECT_EQ(display.TakeWrites(),
        (std::vector<std::string> {"Status:VELTAR-2T V1.0", "Period:500", "Status:" + NoLink,
            "ADC1:0", "Code1:000000", "Status:" + ExchangeError, "ADC1:0", "Code1:000000",
            "Status:" + NoLink, "ADC2:0", "Code2:000000", "Status:" + ExchangeError, "ADC2:0",
            "Code2:000000"}));
    // The failed poll drops the link, so the next tick is a bring-up.
    EXPECT_FALSE(cycle.LinkReady);
    cycle.TimerTimer(); // a bring-up that gets no identity
    // A failed bring-up slows the cycle to 1000 and reports no link.
    EXPECT_EQ(display.TakeWrites(), (std::vector<std::string> {"Period:1000", "Status:" + NoLink}));

    simulator().SetSilent(false);
    cycle.TimerTimer(); // identified; the held "no link" stays
    // Only the period is written here: the held "no link" status is not replaced while the link
    // comes back.
    EXPECT_EQ(display.TakeWrites(), (std::vector<std::string> {"Period:1000"}));
    EXPECT_TRUE(cycle.LinkReady);
    cycle.TimerTimer();
    // The first poll after recovery still shows the held status. The poll after it shows the
    // identity again.
    EXPECT_EQ(display.status, NoLink);
    ExpectReadingsAsAnswered();
    cycle.TimerTimer();
    EXPECT_EQ(display.status, ProductIdentity);
    ExpectReadingsAsAnswered();
}

// A reply that echoes the next block's command, then silence: the failed
// receive leaves that reply in the header and RxData, and the next block must
// not take it for its own.
TEST_F(LinkWithSimulator, AWrongEchoBeforeSilenceIsNeverAccepted)
{
    // Keeps the outcome of the last finished tick, so the silent block's state and code can be
    // inspected.
    struct LastTick final : TickObserver
    {
        void TickDone(const TickOutcome &tick) override { outcome = tick; }
        TickOutcome outcome;
    } observer;
    struct Case
    {
        const char *name;
        bool useThermometer;
        std::uint8_t wrongEcho; // the first block's reply echoes this
        Cell volts, code; // the silent block's cells
    };
    const Case cases[] = {
        {"channel 1 echoes 7, channel 2 silent", false, CmdReadChannel2, Cell::ADC2, Cell::Code2},
        {"thermometer echoes 6, channel 1 silent", true, CmdReadChannel1, Cell::ADC1, Cell::Code1},
    };
    cycle.SetObserver(&observer);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        display.useThermometer = c.useThermometer;
        cycle.LinkReady = false;
        cycle.TimerTimer(); // bring-up
        cycle.TimerTimer(); // a poll that fills every cell
        // The cells must hold a real reading first, so the zeroing after the silent block can be
        // seen.
        ASSERT_NE(display.cells[c.code], "000000");

        // If the next block took this payload as its own reading, its code would be 0x3F0000,
        // which the check below rules out.
        const std::uint8_t channel1Code[] = {0, 0x00, 0x00, 0x3F};
        const auto reply = wsp32::EncodeFrame(wsp32::kReplyStart, 0, c.wrongEcho, channel1Code);
        ASSERT_TRUE(reply);
        // The first block to send gets the reply with the wrong echo, and the block after it gets
        // nothing.
        simulator().QueueReplyOverride({reply->Bytes().begin(), reply->Bytes().end()});
        simulator().QueueReplyOverride({}); // silence
        cycle.TimerTimer();

        const TickOutcome &tick = observer.outcome;
        // With the thermometer on, the thermometer block gets the wrong echo and channel 1 is
        // silent. Without it, channel 1 gets the wrong echo and channel 2 is silent.
        const ReadingOutcome &silent = c.useThermometer ? tick.channel1 : tick.channel2;
        EXPECT_EQ(silent.state, ReadingOutcome::State::Lost);
        EXPECT_EQ(silent.message, ExchangeError);
        EXPECT_NE(silent.code, 0x3F0000);
        EXPECT_EQ(display.cells[c.volts], "0");
        EXPECT_EQ(display.cells[c.code], "000000");
        // The lost reading takes the link down, like any failed exchange.
        EXPECT_FALSE(cycle.LinkReady);
    }
    cycle.ClearObserver();
}

// While the device is away its name falls back to /dev/ttyS<n-1>; a port
// number without such a device keeps that fallback out of the test.
class VanishingDevice : public LinkWithSimulator
{
protected:
    std::string PortName() const override { return "COM200"; }
    void SetUp() override
    {
        // If that device exists, the test could not observe the port vanishing, so it is skipped.
        if (std::filesystem::exists("/dev/ttyS199"))
            GTEST_SKIP() << "/dev/ttyS199 exists: COM200 would fall back to it";
        LinkWithSimulator::SetUp();
    }
};

TEST_F(VanishingDevice, LinkRecoversWhenTheDeviceComesBackUnderTheSameName)
{
    cycle.TimerTimer();
    cycle.TimerTimer();
    ASSERT_TRUE(cycle.LinkReady);

    simulator().Vanish();
    // The port is gone, so every exchange of the poll fails, the link drops and the cells are
    // zeroed.
    cycle.TimerTimer(); // poll: every exchange fails
    EXPECT_FALSE(cycle.LinkReady);
    EXPECT_EQ(display.cells[Cell::ADC1], "0");
    EXPECT_EQ(display.cells[Cell::Code2], "000000");
    cycle.TimerTimer(); // bring-up against nothing
    EXPECT_FALSE(cycle.LinkReady);
    EXPECT_EQ(display.status, NoLink);

    const auto back = simulator().Reappear();

    // Reappear reports whether the device could be made again, with its reason on failure.
    ASSERT_TRUE(back) << back.Message();
    // The log is cleared so that the first entry below belongs to the new bring-up.
    simulator().ClearLog();
    cycle.TimerTimer(); // the purge reopens the port under the same name
    EXPECT_TRUE(cycle.LinkReady);
    cycle.TimerTimer();
    cycle.TimerTimer();
    EXPECT_EQ(display.status, ProductIdentity);
    ExpectReadingsAsAnswered();
    // The first command after the device returns must be identify, which shows that a full
    // bring-up ran.
    EXPECT_EQ(simulator().Log().front(), "cmd=3 len=0 data=");
}

} // namespace
} // namespace veltar
