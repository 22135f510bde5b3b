// The poll cycle's observer and the rows made from what it tells: a scripted
// unit drives real ticks, and each tick's outcome and row are checked.
#include "command_set.h"
#include "csv_format.h"
#include "device_config.h"
#include "link_texts.h"
#include "measurement.h"
#include "poll_cycle.h"
#include "recording_display.h"
#include "row_builder.h"
#include "scripted_frame_library.h"
#include "status_texts.h"
#include "tick_outcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace veltar {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedFrameLibrary;
using Reply = ScriptedFrameLibrary::Reply;
using record::RowStatus;

// Answers the identify command with the text's bytes; by default the product identity the cycle
// expects.
Reply IdentityReply(std::string_view text = ProductIdentity)
{
    return ScriptedFrameLibrary::Answer(
        CmdIdentify, std::vector<std::uint8_t>(text.begin(), text.end()));
}
Reply ConfigReply()
{
    return ScriptedFrameLibrary::Answer(CmdWriteConfig, {0});
}
// Payload is the status byte, then the 24-bit code low byte first; 0x400000 becomes {status, 0x00,
// 0x00, 0x40}, and bits above 24 are dropped.
Reply ChannelReply(std::uint8_t echo, std::int32_t code, std::uint8_t status = 0)
{
    return ScriptedFrameLibrary::Answer(echo,
        {status, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code >> 16)});
}
// Status, then one temperature byte and three zero bytes; below, 0x33 (51) shows as 25.5 °C.
Reply ThermometerReply(std::uint8_t low, std::uint8_t status = 0)
{
    return ScriptedFrameLibrary::Answer(CmdReadThermometer, {status, low, 0, 0, 0});
}
Reply Silence()
{
    return ScriptedFrameLibrary::Silence();
}

// Keeps a copy of every outcome the cycle reports, in order.
class KeptOutcomes final : public TickObserver
{
public:
    void TickDone(const TickOutcome &tick) override { ticks.push_back(tick); }
    std::vector<TickOutcome> ticks;
};

// Members are built in declaration order: the library before the commands that use it, and
// everything the cycle refers to before the cycle.
class TickRecordingTest : public ::testing::Test
{
protected:
    TickRecordingTest()
    {
        // The status texts are filled before any tick, since outcomes and rows carry them.
        texts.Fill();
        cycle.SetObserver(&kept);
    }

    // One tick with these replies; its outcome.
    const TickOutcome &Tick(std::vector<Reply> replies)
    {
        library.replies.assign(replies.begin(), replies.end());
        // Cleared so that exactly one outcome belongs to this tick.
        kept.ticks.clear();
        cycle.TimerTimer();
        EXPECT_EQ(kept.ticks.size(), 1U);
        // The reference points into kept.ticks and is valid only until the next Tick; the tests
        // copy it into locals.
        return kept.ticks.back();
    }
    // One tick takes both the identity reply and the configuration write's reply.
    void BringUp() { Tick({IdentityReply(), ConfigReply()}); }

    ScriptedFrameLibrary library;
    CommandSet commands {library};
    DeviceConfig config {};
    StatusTexts texts;
    RecordingDisplay display;
    // A comma separator, so the window's texts show "25,5" while the CSV keeps a point.
    PollCycle cycle {commands, config, texts, display, ","};
    KeptOutcomes kept;
    // One builder for all ticks: rows depend on what earlier ticks left, such as elapsed time and
    // the last configuration.
    record::RowBuilder rows;
};

TEST_F(TickRecordingTest, ABringUpTellsTheIdentityAndMakesARowOnlyWithoutOne)
{
    config = {ModeBit::Rate3_75Hz, 7, 0};
    // A silent bring-up still yields an outcome, and it is the only bring-up here that yields a
    // row.
    const TickOutcome silent = Tick({Silence()});
    EXPECT_EQ(silent.kind, TickOutcome::Kind::BringUp);
    EXPECT_FALSE(silent.identityReceived);
    EXPECT_EQ(silent.status, NoLinkText);
    const auto row = rows.Build(silent);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RowStatus::NoLink);
    EXPECT_EQ(row->message, NoLinkText);
    // The first row's elapsed time is zero.
    EXPECT_EQ(row->elapsed, 0);
    // Before any write the row carries the record the bring-up writes.
    EXPECT_EQ(record::ConfigText(row->config), "0x020700");

    // A wrong identity is reported as received but not matched, and it gives no row.
    const TickOutcome wrong = Tick({IdentityReply("VELTAR-2T V2.0"), ConfigReply()});
    EXPECT_TRUE(wrong.identityReceived);
    EXPECT_FALSE(wrong.identityMatched);
    EXPECT_EQ(wrong.identity, std::string("VELTAR-2T V2.0"));
    EXPECT_FALSE(rows.Build(wrong));

    // Clearing LinkReady makes the next tick a bring-up again.
    cycle.LinkReady = false;
    const TickOutcome right = Tick({IdentityReply(), ConfigReply()});
    EXPECT_TRUE(right.identityMatched);
    EXPECT_FALSE(rows.Build(right));
    EXPECT_GE(right.monotonicStart, silent.monotonicStart);
}

TEST_F(TickRecordingTest, APollTickTellsEachReadingAsTheWindowShowsIt)
{
    // Gain byte 7 on channel 2 only, so the channel 2 record can be checked.
    config = {0, 0, 7};
    display.useThermometer = true;
    BringUp();
    // Thermometer first, then channel 1, then channel 2: the order the poll asks in.
    const TickOutcome tick = Tick({ThermometerReply(0x33), ChannelReply(CmdReadChannel1, 0x400000),
        ChannelReply(CmdReadChannel2, 0x7FFFFF)});
    EXPECT_EQ(tick.kind, TickOutcome::Kind::Poll);
    EXPECT_EQ(tick.thermometer.state, ReadingOutcome::State::Accepted);
    EXPECT_EQ(display.cells[Cell::Temp], "25,5");
    EXPECT_EQ(tick.thermometer.temperature, 25.5L);
    EXPECT_EQ(tick.channel1.state, ReadingOutcome::State::Accepted);
    EXPECT_EQ(tick.channel1.code, 0x400000);
    // The volts the window's cell shows are the volts the tick carries.
    EXPECT_EQ(tick.channel1.volts, CodeToVolts(0x400000, 1, 0));
    EXPECT_FALSE(tick.channel1.fullScale);
    EXPECT_EQ(display.cells[Cell::ADC1], "1,250000075");
    EXPECT_EQ(display.cells[Cell::ADC1], VoltsText(tick.channel1.volts, ","));
    EXPECT_EQ(display.cells[Cell::Code1], "400000");
    EXPECT_EQ(tick.channel2.config.Gain2, 7);
    // 0x7FFFFF counts as full scale: volts are NaN and the cell shows >>>.
    EXPECT_TRUE(tick.channel2.fullScale);
    EXPECT_TRUE(std::isnan(tick.channel2.volts));
    EXPECT_EQ(display.cells[Cell::ADC2], ">>>");
    EXPECT_EQ(display.cells[Cell::Code2], "0"); // untouched at full scale

    const auto row = rows.Build(tick);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RowStatus::Ok);
    EXPECT_TRUE(row->message.empty());
    // The file has the window's digits with a point, whatever the window's separator.
    EXPECT_EQ(record::CsvLine(*row).substr(25),
        "0.000,1.250000075,0x400000,,0x7FFFFF,25.5,0x000007,ok,\n");
}

TEST_F(TickRecordingTest, RejectedAndLostReadingsGiveTheirStatusAndTheStatusLine)
{
    BringUp();
    // Status 2 on channel 1 rejects that reading, while channel 2 is still accepted.
    const TickOutcome rejected
        = Tick({ChannelReply(CmdReadChannel1, 5, 2), ChannelReply(CmdReadChannel2, 1)});
    EXPECT_EQ(rejected.thermometer.state, ReadingOutcome::State::NotAsked);
    EXPECT_EQ(rejected.channel1.state, ReadingOutcome::State::Rejected);
    EXPECT_EQ(rejected.channel1.message, "Устройство занято (канал 1)");
    EXPECT_EQ(rejected.channel2.state, ReadingOutcome::State::Accepted);
    auto row = rows.Build(rejected);
    ASSERT_TRUE(row);
    // A rejected reading makes the row a unit error, and that channel is absent from it.
    EXPECT_EQ(row->status, RowStatus::UnitError);
    EXPECT_EQ(row->message, "Устройство занято (канал 1)");
    EXPECT_FALSE(row->channel1.present);
    EXPECT_TRUE(row->channel2.present);

    // A lost reply after a rejected one: the row is no_link and carries the
    // text the status line ends the tick with.
    const TickOutcome lost = Tick({ChannelReply(CmdReadChannel1, 5, 3), Silence()});
    EXPECT_EQ(lost.channel2.state, ReadingOutcome::State::Lost);
    EXPECT_EQ(lost.status, display.status);
    row = rows.Build(lost);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RowStatus::NoLink);
    EXPECT_EQ(row->message, "Устройство не готово (канал 2)");
    // Elapsed time now counts from the first row.
    EXPECT_GT(row->elapsed, 0);
}

TEST_F(TickRecordingTest, ARowWithoutChannelsKeepsThePreviousConfiguration)
{
    config = {ModeBit::Unipolar, 3, 4};
    BringUp();
    auto row
        = rows.Build(Tick({ChannelReply(CmdReadChannel1, 1), ChannelReply(CmdReadChannel2, 2)}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->config.Gain2, 4);
    // Code 1 with unipolar mode and gain byte 3 is 2.5 / 8 / 16777215 V.
    EXPECT_DOUBLE_EQ(row->channel1.volts, 2.5 / 8 / 16777215);
    // Clearing the configuration before a silent tick shows that the row takes the previous row's
    // record, not the current one.
    config = {};
    row = rows.Build(Tick({Silence()}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->config.Mode, ModeBit::Unipolar);
}

// With and without an observer, the display gets exactly the same writes.
TEST(TickObserver, WatchingChangesNothingTheWindowSees)
{
    // One script drives both runs, so any difference could come only from the observer.
    const std::vector<Reply> script = {Silence(), IdentityReply(), ConfigReply(),
        ThermometerReply(1), ChannelReply(CmdReadChannel1, 3, 2), Silence(), Silence(),
        IdentityReply(), ConfigReply(), ThermometerReply(9, 5), ChannelReply(CmdReadChannel1, 7),
        ChannelReply(CmdReadChannel2, 0x800000)};
    std::vector<std::vector<std::string>> writes;
    for (const bool watched : {false, true}) {
        ScriptedFrameLibrary library;
        library.replies.assign(script.begin(), script.end());
        CommandSet commands(library);
        DeviceConfig config {};
        StatusTexts texts;
        texts.Fill();
        RecordingDisplay display;
        display.useThermometer = true;
        // A point separator here, unlike the fixture above.
        PollCycle cycle(commands, config, texts, display, ".");
        KeptOutcomes kept;
        if (watched)
            cycle.SetObserver(&kept);
        for (int tick = 0; tick < 6; ++tick)
            cycle.TimerTimer();
        writes.push_back(display.TakeWrites());
        EXPECT_EQ(kept.ticks.size(), watched ? 6U : 0U);
        // After ClearObserver, a seventh tick adds nothing to kept.
        cycle.ClearObserver();
        cycle.TimerTimer();
        EXPECT_EQ(kept.ticks.size(), watched ? 6U : 0U);
    }
    EXPECT_EQ(writes[0], writes[1]);
}

} // namespace
} // namespace veltar
