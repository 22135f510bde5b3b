// The poll cycle against a scripted frame library and a display that records
// every write: bring-ups, poll ticks, flags and every status-line text.
#include "command_set.h"
#include "device_config.h"
#include "held_display.h"
#include "link_texts.h"
#include "poll_cycle.h"
#include "recording_display.h"
#include "scripted_frame_library.h"
#include "status_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace veltar {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedFrameLibrary;
using Reply = ScriptedFrameLibrary::Reply;
using Lines = std::vector<std::string>;

// Status-line and cell writes as the recording display writes them down.
const std::string Identity = "Status:VELTAR-2T V1.0";
const std::string NoLink = "Status:Нет связи с устройством";
const std::string ExchangeError = "Status:Ошибка обмена с устройством";
const std::string WrongDevice = "Status:Ошибка типа устройства";
// The period each tick writes first: 1000 on a bring-up tick, 500 on a poll tick, as the sequences
// below expect.
const std::string BringUp = "Period:1000";
const std::string Poll = "Period:500";
// The cells a failed channel reading leaves behind: the value cell set to 0 and the code cell to
// six zeros. A lost reply writes them once per status message it produces.
const Lines Reset1 = {"ADC1:0", "Code1:000000"};
const Lines Reset2 = {"ADC2:0", "Code2:000000"};

// Concatenates the parts in order, so a tick's expected writes can be built from shared pieces
// such as Read1 and Reset2.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines joined;
    for (const Lines &part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Replies as the unit gives them.
Reply IdentityReply(std::string_view text = ProductIdentity)
{
    // The identify answer's payload is the text's bytes with no terminator. A different text, such
    // as a V2.0 or lower-case identity, makes a wrong-device reply.
    return ScriptedFrameLibrary::Answer(
        CmdIdentify, std::vector<std::uint8_t>(text.begin(), text.end()));
}
// A configuration reply carries only the status byte. Passing another echo simulates the unit
// answering with the wrong command.
Reply ConfigReply(std::uint8_t status = 0, std::uint8_t echo = CmdWriteConfig)
{
    return ScriptedFrameLibrary::Answer(echo, {status});
}
// The payload is the status byte followed by the low 24 bits of the code, least significant byte
// first, so 0x400000 gives {status, 0x00, 0x00, 0x40}. Any higher bits of the int32 are dropped.
Reply ChannelReply(std::uint8_t echo, std::int32_t code, std::uint8_t status = 0)
{
    return ScriptedFrameLibrary::Answer(echo,
        {status, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code >> 16)});
}
// The status byte comes first, then the four thermometer bytes in the order given.
Reply ThermometerReply(std::uint8_t low, std::uint8_t sign, std::uint8_t remaining,
    std::uint8_t perDegree, std::uint8_t status = 0)
{
    return ScriptedFrameLibrary::Answer(
        CmdReadThermometer, {status, low, sign, remaining, perDegree});
}
Reply Silence()
{
    return ScriptedFrameLibrary::Silence();
}

// Channel readings used throughout (bipolar, gain 1): 0x400000 and 0x000001.
Reply Ch1()
{
    return ChannelReply(CmdReadChannel1, 0x400000);
}
Reply Ch2()
{
    return ChannelReply(CmdReadChannel2, 0x000001);
}
// The display texts for those two codes in bipolar mode at gain 1, written with the '.' separator
// the parameterised test passes to the cycle.
const Lines Read1 = {"ADC1:1.250000075", "Code1:400000"};
const Lines Read2 = {"ADC2:0.000000298", "Code2:000001"};

// One timer tick: what the library will answer, and what the display and the cycle's two flags
// must show once TimerTimer returns.
struct Tick
{
    std::vector<Reply> replies; // one per receive, in order
    std::deque<bool> sends; // results of the sends, in order; true past the end
    Lines writes; // what the display is given, in order
    // LinkReady and HoldStatus as they must read after the tick.
    bool linkReady;
    bool holdStatus;
};

// A run of ticks against one cycle, with the configuration record and thermometer checkbox it sees
// throughout; name becomes the test's name.
struct Sequence
{
    const char *name;
    std::vector<Tick> ticks;
    DeviceConfig config {};
    bool useThermometer = false;
};

// A successful bring-up with HoldStatus clear, and the first poll after it.
const Tick Up = {{IdentityReply(), ConfigReply()}, {}, {BringUp, Identity}, true, true};
// The poll right after a bring-up finds HoldStatus set. It skips the identity status, writes only
// the period and readings, and clears the flag. Polled is each later poll, which rewrites the
// identity status first.
const Tick FirstPoll = {{Ch1(), Ch2()}, {}, Join({{Poll}, Read1, Read2}), true, false};
const Tick Polled = {{Ch1(), Ch2()}, {}, Join({{Identity, Poll}, Read1, Read2}), true, false};
// The identify request gets no reply, so the bring-up writes its period and the no-link status and
// sends no configuration. That is why only one reply is scripted.
const Tick Unreachable = {{Silence()}, {}, {BringUp, NoLink}, false, false};

// Each sequence runs as its own test. A lost reply writes no link, then the echo or status check's
// message, and resets that channel's cells after each. A failed send adds another no-link write,
// yet any reply that still arrives is judged. Unit statuses carry the channel suffix; a wrong echo
// with status 0 does not.
const Sequence Sequences[] = {
    {"no unit: every tick a bring-up ending with no link", {Unreachable, Unreachable}},
    {"no port: the send fails as well",
        {{{Silence()}, {false}, {BringUp, NoLink, NoLink}, false, false}}},
    {"bring-up, then the first poll leaves the status line alone", {Up, FirstPoll, Polled}},
    {"the unit stops answering and comes back",
        {Up, FirstPoll,
            // The failed receives leave header byte 2 at this tick's 0 and
            // RxData[0] at the last accepted status 0: the exchange error.
            {{Silence(), Silence()}, {},
                Join({{Identity, Poll, NoLink}, Reset1, {ExchangeError}, Reset1, {NoLink}, Reset2,
                    {ExchangeError}, Reset2}),
                false, true},
            {{Silence()}, {}, {BringUp, NoLink}, false, true},
            // Identified, but HoldStatus is set: "no link" stays on the line.
            {{IdentityReply(), ConfigReply()}, {}, {BringUp}, true, true}, FirstPoll, Polled}},
    {"wrong identity: the next tick polls",
        {{{IdentityReply("VELTAR-2T V2.0"), ConfigReply()}, {}, {BringUp, WrongDevice}, true,
             false},
            Polled}},
    {"wrong identity replaced by the configuration reply's status",
        {{{IdentityReply("veltar-2t v1.0"), ConfigReply(3)}, {},
            {BringUp, WrongDevice, "Status:Устройство не готово"}, true, false}}},
    {"bring-up: the configuration reply has the wrong command and a status",
        {{{IdentityReply(), ConfigReply(2, CmdReadChannel1)}, {},
            {BringUp, Identity, ExchangeError, "Status:Устройство занято"}, true, true}}},
    {"bring-up: configuration reply lost, the identity's 'V' reads as an unknown status",
        {{{IdentityReply(), Silence()}, {}, {BringUp, Identity, ExchangeError, ExchangeError}, true,
            true}}},
    {"bring-up: the configuration send fails, the reply still comes",
        {{{IdentityReply(), ConfigReply()}, {true, false}, {BringUp, Identity, NoLink}, true,
            true}}},
    {"bring-up after a rejected channel 2 keeps its message",
        {Up, FirstPoll,
            {{Ch1(), ChannelReply(CmdReadChannel2, 1, 2)}, {},
                Join({{Identity, Poll}, Read1, {"Status:Устройство занято (канал 2)"}, Reset2}),
                true, true},
            {{Ch1(), Ch2()}, {}, Join({{Poll}, Read1, Read2}), true, false}}},
    {"status 2 on channel 1, channel 2 polled all the same",
        {Up, FirstPoll,
            {{ChannelReply(CmdReadChannel1, 5, 2), Ch2()}, {},
                Join({{Identity, Poll, "Status:Устройство занято (канал 1)"}, Reset1, Read2}), true,
                false}}},
    {"channel 1 answers with command 7: exchange error without suffix",
        {Up, FirstPoll,
            {{ChannelReply(CmdReadChannel2, 5), Ch2()}, {},
                Join({{Identity, Poll, ExchangeError}, Reset1, Read2}), true, false}}},
    {"channel 1 rejected and channel 2 accepted: it repeats every tick",
        {Up,
            {{ChannelReply(CmdReadChannel1, 5, 3), Ch2()}, {},
                Join({{Poll, "Status:Устройство не готово (канал 1)"}, Reset1, Read2}), true,
                false},
            {{ChannelReply(CmdReadChannel1, 5, 3), Ch2()}, {},
                Join({{Identity, Poll, "Status:Устройство не готово (канал 1)"}, Reset1, Read2}),
                true, false}}},
    {"unknown statuses read as the exchange error with the suffix",
        {Up,
            {{ChannelReply(CmdReadChannel1, 5, 6), ChannelReply(CmdReadChannel2, 5, 255)}, {},
                Join({{Poll, "Status:Ошибка обмена с устройством (канал 1)"}, Reset1,
                    {"Status:Ошибка обмена с устройством (канал 2)"}, Reset2}),
                true, true}}},
    {"full scale: markers, and the code cells keep their texts",
        {Up, FirstPoll,
            {{ChannelReply(CmdReadChannel1, 0x7FFFFF), ChannelReply(CmdReadChannel2, 0x800000)}, {},
                {Identity, Poll, "ADC1:>>>", "ADC2:<<<"}, true, false}}},
    {"unipolar full scale is only the upper marker",
        {Up,
            {{ChannelReply(CmdReadChannel1, 0xFFFFFF), ChannelReply(CmdReadChannel2, 0)}, {},
                {Poll, "ADC1:>>>", "ADC2:0.000000000", "Code2:000000"}, true, false}},
        {ModeBit::Unipolar, 0, 0}},
    {"channel 2 is converted with Gain2",
        {Up,
            {{ChannelReply(CmdReadChannel1, 0x400000), ChannelReply(CmdReadChannel2, 0x400000)}, {},
                {Poll, "ADC1:1.250000075", "Code1:400000", "ADC2:0.009765626", "Code2:400000"},
                true, false}},
        {0, 0, 7}},
    {"a lost channel 2 reply resets only its cells",
        {Up, FirstPoll,
            // Header byte 2 still holds channel 1's 6 from this tick: no match.
            {{Ch1(), Silence()}, {},
                Join({{Identity, Poll}, Read1, {NoLink}, Reset2, {ExchangeError}, Reset2}), false,
                true}}},
    // A failed receive leaves channel 1's reply in place, echoing 7 with
    // status 0: it must not pass for channel 2's.
    {"channel 1 echoes 7 then channel 2 is lost: channel 2 accepts nothing",
        {Up, FirstPoll,
            {{ChannelReply(CmdReadChannel2, 0x3F0000), Silence()}, {},
                Join({{Identity, Poll, ExchangeError}, Reset1, {NoLink}, Reset2, {ExchangeError},
                    Reset2}),
                false, true}}},
    {"the thermometer echoes 6 then channel 1 is lost: channel 1 accepts nothing",
        {Up,
            {{ChannelReply(CmdReadChannel1, 0x3F0000), Silence(), Ch2()}, {},
                Join({{Poll, ExchangeError, "Temp:0", NoLink}, Reset1, {ExchangeError}, Reset1,
                    Read2}),
                false, false}},
        {}, true},
    {"a lost reply after a status stays that status even when the echo matches",
        {Up,
            {{ChannelReply(CmdReadChannel2, 5, 2), Silence()}, {},
                Join({{Poll, "Status:Устройство занято (канал 1)"}, Reset1, {NoLink}, Reset2,
                    {"Status:Устройство занято (канал 2)"}, Reset2}),
                false, true}}},
    {"a lost reply after a status keeps that status and suffix",
        {Up,
            {{ChannelReply(CmdReadChannel1, 5, 3), Silence()}, {},
                Join({{Poll, "Status:Устройство не готово (канал 1)"}, Reset1, {NoLink}, Reset2,
                    {"Status:Устройство не готово (канал 2)"}, Reset2}),
                false, true}}},
    {"each tick's header starts at 0, not at the last tick's echo",
        {Up,
            // Channel 2 answers with command 6: header byte 2 ends the tick at 6.
            {{Ch1(), ChannelReply(CmdReadChannel1, 1)}, {},
                Join({{Poll}, Read1, {ExchangeError}, Reset2}), true, true},
            // A lost channel 1 reply must not be taken for an echo of 6.
            {{Silence(), Ch2()}, {}, Join({{Poll, NoLink}, Reset1, {ExchangeError}, Reset1, Read2}),
                false, false}}},
    {"a failed send is judged by the reply that still arrives",
        {Up,
            {{Ch1(), Ch2()}, {false, true}, Join({{Poll, NoLink}, Reset1, Read1, Read2}), true,
                false}}},
    {"the port closed during polling: everything fails",
        {Up, FirstPoll,
            {{Silence(), Silence()}, {false, false},
                Join({{Identity, Poll, NoLink}, Reset1, {NoLink}, Reset1, {ExchangeError}, Reset1,
                    {NoLink}, Reset2, {NoLink}, Reset2, {ExchangeError}, Reset2}),
                false, true},
            {{Silence()}, {false}, {BringUp, NoLink, NoLink}, false, true}}},
    {"thermometer first while cbUseT is checked",
        {Up,
            {{ThermometerReply(0x33, 0, 0, 0), Ch1(), Ch2()}, {},
                Join({{Poll, "Temp:25.5"}, Read1, Read2}), true, false},
            {{ThermometerReply(0x01, 0, 7, 10), Ch1(), Ch2()}, {},
                Join({{Identity, Poll, "Temp:0.1"}, Read1, Read2}), true, false}},
        {}, true},
    {"thermometer status and loss",
        {Up,
            {{ThermometerReply(0, 0, 0, 0, 5), Ch1(), Ch2()}, {},
                Join({{Poll, "Status:Данные не считаны (термометр)", "Temp:0"}, Read1, Read2}),
                true, false},
            // Lost thermometer reply: header byte 2 is 0, RxData[0] is 0 after
            // the last channel reply; the channels still run and answer.
            {{Silence(), Ch1(), Ch2()}, {},
                Join({{Identity, Poll, NoLink, "Temp:0", ExchangeError, "Temp:0"}, Read1, Read2}),
                false, false},
            {{Silence()}, {}, {BringUp, NoLink}, false, false}},
        {}, true},
};

// Lets gtest print a parameter by its name, not its raw bytes, in failure messages.
void PrintTo(const Sequence &sequence, std::ostream *out)
{
    *out << sequence.name;
}

class PollCycleSequences : public ::testing::TestWithParam<Sequence>
{
};

// One cycle runs every tick of the sequence in order, so its flags and state carry from one tick
// to the next.
TEST_P(PollCycleSequences, DisplayAndFlagsFollowEveryTick)
{
    const Sequence &sequence = GetParam();
    ScriptedFrameLibrary library;
    CommandSet commands(library);
    DeviceConfig config = sequence.config;
    StatusTexts texts;
    texts.Fill();
    RecordingDisplay display;
    display.useThermometer = sequence.useThermometer;
    // The '.' separator is what Read1, Read2 and the temperature texts above are written with; the
    // fixture below passes ',' instead.
    PollCycle cycle(commands, config, texts, display, ".");

    int number = 0;
    for (const Tick &tick : sequence.ticks) {
        SCOPED_TRACE(::testing::Message() << "tick " << ++number);
        // Each tick replaces the scripted replies and send results with its own, so nothing left
        // from an earlier tick is answered.
        library.replies.assign(tick.replies.begin(), tick.replies.end());
        library.sendResults = tick.sends;
        cycle.TimerTimer();
        // TakeWrites hands over and clears what was recorded, so each comparison covers this
        // tick's writes alone.
        EXPECT_EQ(display.TakeWrites(), tick.writes);
        EXPECT_EQ(cycle.LinkReady, tick.linkReady);
        EXPECT_EQ(cycle.HoldStatus, tick.holdStatus);
        // A leftover reply means the cycle made fewer receives than scripted, so the script pins
        // the exact number of receives each tick makes.
        EXPECT_TRUE(library.replies.empty()) << "every scripted reply was asked for";
    }
}

// "a lost reply, again" becomes "ALostReplyAgain".
std::string TestName(const ::testing::TestParamInfo<Sequence> &param)
{
    // Builds a test name from the sequence name. ASCII letters and digits are kept, the first one
    // after a space is capitalised, and every other character is dropped. gtest accepts only
    // alphanumeric names and needs them unique, so two names differing only in punctuation would
    // clash.
    std::string name;
    bool upper = true;
    for (const char *c = param.param.name; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // The byte limit keeps out UTF-8 bytes of non-ASCII letters, which isalnum may accept
        // under some locales.
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            name.push_back(upper ? static_cast<char>(std::toupper(byte)) : *c);
            upper = false;
        } else if (*c == ' ') {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ticks, PollCycleSequences, ::testing::ValuesIn(Sequences), TestName);

// Members are built in declaration order, so the library, command set, record, texts and display
// exist before the cycle that is given them. The texts are filled in the constructor body, after
// the cycle is built but before any test runs a tick.
class PollCycleTest : public ::testing::Test
{
protected:
    PollCycleTest() { texts.Fill(); }

    ScriptedFrameLibrary library;
    CommandSet commands {library};
    DeviceConfig config {};
    StatusTexts texts;
    RecordingDisplay display;
    // ',' is the decimal separator these tests expect in the cells.
    PollCycle cycle {commands, config, texts, display, ","};
};

// A bring-up purges the port and sends identify (3) with no payload. It then writes the
// configuration (4) carrying the record's three bytes in order, and both receives get 200 as their
// number.
TEST_F(PollCycleTest, BringUpPurgesIdentifiesAndWritesTheRecord)
{
    config = {0x71, 0x0B, 0x07};
    library.replies = {IdentityReply(), ConfigReply()};
    cycle.TimerTimer();
    const Lines ops = {"PurgeCOM", "TxFrame", "RxFrame", "TxFrame", "RxFrame"};
    EXPECT_EQ(library.Ops(), ops);
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {3, 4}));
    EXPECT_TRUE(library.calls[1].payload.empty());
    EXPECT_EQ(library.calls[3].payload, (std::vector<std::uint8_t> {0x71, 0x0B, 0x07}));
    EXPECT_EQ(library.calls[2].number, 200);
    EXPECT_EQ(library.calls[4].number, 200);
}

// Without an identity reply the bring-up stops after its one receive, and no configuration write
// is attempted.
TEST_F(PollCycleTest, NoConfigurationWriteWithoutAnIdentityReply)
{
    library.replies = {Silence()};
    cycle.TimerTimer();
    EXPECT_EQ(library.Ops(), (Lines {"PurgeCOM", "TxFrame", "RxFrame"}));
}

// The responder answers identify with the identity and every other command with a zero status and
// four zero bytes. Ticks send 3 and 4 for the bring-up and 6 and 7 for a poll. Once the box is
// checked they send 8, 6, 7, so the thermometer goes first and only when asked.
TEST_F(PollCycleTest, PollSendsThermometerFirstOnlyWhenTheBoxIsChecked)
{
    library.responder = [](std::uint8_t cmd, const std::vector<std::uint8_t> &) {
        if (cmd == CmdIdentify)
            return IdentityReply();
        return ScriptedFrameLibrary::Answer(cmd, {0, 0, 0, 0, 0});
    };
    cycle.TimerTimer();
    cycle.TimerTimer();
    display.useThermometer = true;
    cycle.TimerTimer();
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {3, 4, 6, 7, 8, 6, 7}));
    // Only the configuration write carries a payload; each other request goes out empty.
    for (const auto &call : library.calls) {
        if (call.op == "TxFrame" && call.number != CmdWriteConfig) {
            EXPECT_TRUE(call.payload.empty()) << "command " << call.number;
        }
    }
}

// With the box unchecked, a tick neither polls the thermometer nor resets its cell, while the lost
// channel replies still reset ADC1 and Code2. The thermometer text uses the ',' separator.
TEST_F(PollCycleTest, ThermometerOffLeavesTempAlone)
{
    display.useThermometer = true;
    library.replies
        = {IdentityReply(), ConfigReply(), ThermometerReply(0xCD, 0xFF, 8, 16), Ch1(), Ch2()};
    cycle.TimerTimer();
    cycle.TimerTimer();
    EXPECT_EQ(display.cells[Cell::Temp], "-24,8"); // the separator passed in
    display.useThermometer = false;
    library.replies = {Silence(), Silence()};
    cycle.TimerTimer();
    EXPECT_EQ(display.cells[Cell::Temp], "-24,8");
    EXPECT_EQ(display.cells[Cell::ADC1], "0");
    EXPECT_EQ(display.cells[Cell::Code2], "000000");
}

// The record is read when each reply is converted, not when the cycle was built. With Mode now
// unipolar, channel 2's code 1 reads 0,000000149, half of Read2's bipolar 0.000000298, while
// channel 1 also follows the new Gain1.
TEST_F(PollCycleTest, ConversionReadsTheRecordAtTheMomentOfTheReply)
{
    library.replies = {IdentityReply(), ConfigReply()};
    cycle.TimerTimer();
    config.Gain1 = 7; // a control changed between ticks
    config.Mode = ModeBit::Unipolar;
    library.replies = {ChannelReply(CmdReadChannel1, 1), ChannelReply(CmdReadChannel2, 1)};
    cycle.TimerTimer();
    EXPECT_EQ(display.cells[Cell::ADC1], "0,000000001");
    EXPECT_EQ(display.cells[Cell::ADC2], "0,000000149");
}

// Setting LinkReady directly makes the first tick a poll. Channel 1's reply echoes command 7, so
// it is rejected. Channel 2's receive then fails with that echo of 7 still in place, yet the
// outcome is Lost with code 0 and the exchange-error message, not an accepted reading.
TEST_F(PollCycleTest, AWrongEchoBeforeALostReplyIsObservedAsLost)
{
    struct LastTick final : TickObserver
    {
        void TickDone(const TickOutcome &tick) override { outcome = tick; }
        TickOutcome outcome;
    } observer;
    cycle.SetObserver(&observer);
    cycle.LinkReady = true;
    library.replies = {ChannelReply(CmdReadChannel2, 0x3F0000), Silence()};
    cycle.TimerTimer();
    const TickOutcome &tick = observer.outcome;
    EXPECT_EQ(tick.channel1.state, ReadingOutcome::State::Rejected);
    EXPECT_EQ(tick.channel2.state, ReadingOutcome::State::Lost);
    EXPECT_EQ(tick.channel2.code, 0);
    EXPECT_EQ(tick.channel2.message, "Ошибка обмена с устройством");
    EXPECT_EQ(display.cells[Cell::ADC2], "0");
    // The observer is a local, so clearing it leaves the cycle no pointer to it once the test body
    // ends.
    cycle.ClearObserver();
}

TEST_F(PollCycleTest, OperatorFlagChangesDecideTheNextTick)
{
    // Closing the port sets LinkReady: the next tick polls, with every exchange failing.
    cycle.LinkReady = true;
    // No replies are scripted and both sends fail. The tick still tries channels 1 and 2, then
    // ends with LinkReady cleared and the exchange error last on the status line.
    library.sendResults = {false, false};
    cycle.TimerTimer();
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {6, 7}));
    EXPECT_FALSE(cycle.LinkReady);
    EXPECT_EQ(display.status, "Ошибка обмена с устройством");
    // Choosing a port clears LinkReady: the next tick is a bring-up.
    library.calls.clear();
    library.replies = {IdentityReply(), ConfigReply()};
    cycle.LinkReady = false;
    cycle.TimerTimer();
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {3, 4}));
    EXPECT_EQ(display.period, 1000);
}

// While held, writes queue in order, repeated writes to one cell included, and Release replays
// them all. Unheld writes pass straight to the window, and a Release with nothing queued adds
// nothing.
TEST(HeldDisplay, KeepsWritesInOrderWhileHeldAndPassesThemStraightOtherwise)
{
    RecordingDisplay window;
    HeldDisplay held(window);
    held.SetStatus("before");
    EXPECT_EQ(window.TakeWrites(), (std::vector<std::string> {"Status:before"}));

    held.Hold();
    held.SetPeriod(500);
    held.SetStatus("one");
    held.SetCell(Cell::ADC1, "1.0");
    held.SetCell(Cell::ADC1, "2.0");
    EXPECT_TRUE(window.TakeWrites().empty());
    held.Release();
    EXPECT_EQ(window.TakeWrites(),
        (std::vector<std::string> {"Period:500", "Status:one", "ADC1:1.0", "ADC1:2.0"}));

    held.SetCell(Cell::Temp, "20.0");
    held.Release();
    EXPECT_EQ(window.TakeWrites(), (std::vector<std::string> {"Temp:20.0"}));
}

} // namespace
} // namespace veltar
