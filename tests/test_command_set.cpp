// The unit's command set: what each exchange hands the frame library, and how
// replies are judged: the identity byte for byte, a read reply by its status
// and then its command echo, the configuration reply by both.
#include "command_set.h"
#include "link_texts.h"
#include "scripted_frame_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltar {
namespace {

using testing::ScriptedFrameLibrary;
using Texts = std::vector<std::string>;

// NoLink and ExchangeError come from the shared link texts; Busy and NotReady are written out here
// and must equal status texts 2 and 3 of a filled table.
const std::string NoLink(NoLinkText);
const std::string ExchangeError(ExchangeErrorText);
const std::string Busy = "Устройство занято";
const std::string NotReady = "Устройство не готово";

// A default StatusTexts gives empty strings until Fill runs, as the EmptyUntilFilled test shows,
// so every test that expects texts uses this helper.
StatusTexts FilledTexts()
{
    StatusTexts texts;
    texts.Fill();
    return texts;
}

// Returns a zero buffer with the given bytes at the front; the read and config cases put the
// status in byte 0 and any code bytes after it.
RxBuffer RxWith(std::initializer_list<std::uint8_t> bytes)
{
    RxBuffer rx {};
    std::copy(bytes.begin(), bytes.end(), rx.begin());
    return rx;
}

// Copies the text without a terminating zero; every byte after it stays zero, so a
// twelve-character text leaves bytes 12 and 13 as zero.
RxBuffer RxWithText(std::string_view text)
{
    RxBuffer rx {};
    std::copy(text.begin(), text.end(), rx.begin());
    return rx;
}

// Only the middle field is set, and it stands for the echoed command; the other tests read that
// field as h2.
ReplyHeader EchoOf(std::uint8_t command)
{
    return ReplyHeader {0, command, 0};
}

TEST(StatusTexts, SixEntriesAndTheUnknownStatusRule)
{
    const StatusTexts texts = FilledTexts();
    const char *const expected[] = {
        "Нормальное завершение команды",
        "Ошибка обмена с устройством",
        "Устройство занято",
        "Устройство не готово",
        "Ошибка значений параметров",
        "Данные не считаны",
    };
    // Statuses 0 to 5 each have their own text, in this order.
    for (std::uint8_t status = 0; status < 6; ++status)
        EXPECT_EQ(texts.Text(status), expected[status]) << "status " << int(status);
    // Any status above 5, up to 255, falls back to the exchange-error text instead of being
    // refused.
    for (const int status : {6, 7, 0x56, 255})
        EXPECT_EQ(texts.Text(static_cast<std::uint8_t>(status)), ExchangeError)
            << "status " << status;
}

TEST(StatusTexts, EmptyUntilFilled)
{
    const StatusTexts texts;
    EXPECT_EQ(texts.Text(2), "");
    EXPECT_EQ(texts.Text(200), "");
}

TEST(CommandSet, ExchangeHandsTheLibraryAddressCommandLengthAndBuffer)
{
    ScriptedFrameLibrary library;
    CommandSet commands(library);
    const DeviceConfig config {0x71, 0x0B, 0x07};
    ReplyHeader header;
    // Each of the five commands is exchanged once, with the same configuration record for all of
    // them.
    for (const Command command :
        {CmdIdentify, CmdWriteConfig, CmdReadChannel1, CmdReadChannel2, CmdReadThermometer})
        commands.Exchange(command, config, header);

    // Each exchange is one send then one receive, with no retries and no extra calls.
    ASSERT_EQ(library.Ops(),
        (std::vector<std::string> {"TxFrame", "RxFrame", "TxFrame", "RxFrame", "TxFrame", "RxFrame",
            "TxFrame", "RxFrame", "TxFrame", "RxFrame"}));
    // The numbers on the wire, in order: identify 3, configuration write 4, channel 1 read 6,
    // channel 2 read 7, thermometer read 8.
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {3, 4, 6, 7, 8}));
    for (const auto &call : library.calls) {
        if (call.op == "TxFrame") {
            EXPECT_EQ(call.address, 0);
            // Only the configuration write carries the three record bytes; every other command is
            // sent with an empty payload.
            const auto expected = call.number == CmdWriteConfig
                ? std::vector<std::uint8_t> {0x71, 0x0B, 0x07}
                : std::vector<std::uint8_t> {};
            EXPECT_EQ(call.payload, expected) << "command " << call.number;
        } else {
            EXPECT_EQ(call.number, 200) << "the receive waits 200";
        }
    }
    // Only the configuration write puts the record into TxData.
    EXPECT_EQ(commands.TxData[0], 0x71);
    EXPECT_EQ(commands.TxData[1], 0x0B);
    EXPECT_EQ(commands.TxData[2], 0x07);
}

TEST(CommandSet, FailedSendStillReceivesAndFailedReceiveLeavesEverything)
{
    ScriptedFrameLibrary library;
    // The first send reports failure, and the one scripted reply echoes command 6 with status 0
    // and code bytes 0x56, 0x34, 0x12.
    library.sendResults = {false};
    library.replies = {ScriptedFrameLibrary::Answer(6, {0, 0x56, 0x34, 0x12})};
    CommandSet commands(library);
    ReplyHeader header;
    // A failed send does not skip the receive: the reply still fills the header and RxData, and
    // the result reports both outcomes on their own.
    ExchangeResult result = commands.Exchange(CmdReadChannel1, {}, header);
    EXPECT_FALSE(result.sent);
    EXPECT_TRUE(result.received);
    EXPECT_EQ(header.h2, 6);
    // Bytes 1 to 3 are read low byte first: 0x56 + 0x34·256 + 0x12·65536 = 0x123456.
    EXPECT_EQ(ReplyCode(commands.RxData), 0x123456);

    // Nothing answers: header and RxData keep the earlier reply.
    result = commands.Exchange(CmdReadChannel2, {}, header);
    EXPECT_TRUE(result.sent);
    EXPECT_FALSE(result.received);
    EXPECT_EQ(header.h2, 6);
    EXPECT_EQ(commands.RxData[1], 0x56);
}

TEST(CommandSet, ReplyCodeIsLeastSignificantByteFirst)
{
    // Byte 0, the status, plays no part in the code.
    EXPECT_EQ(ReplyCode(RxWith({0, 0x56, 0x34, 0x12})), 0x123456);
    EXPECT_EQ(ReplyCode(RxWith({0xFF, 0xFF, 0xFF, 0xFF})), 0xFFFFFF);
    // A set top bit gives 0x800000, not a negative number: the three bytes are not sign-extended.
    EXPECT_EQ(ReplyCode(RxWith({0, 0, 0, 0x80})), 0x800000);
}

TEST(IdentityReply, AcceptedOnlyWhenAllFourteenBytesMatch)
{
    struct Case
    {
        const char *why;
        RxBuffer rx;
        bool accepted;
    };
    // Each bad buffer is a copy of the exact text with one change, so every case differs from the
    // accepted one in a single way.
    RxBuffer zeroInside = RxWithText("VELTAR-2T V1.0");
    zeroInside[9] = 0; // a zero byte in place of the space
    RxBuffer zeroAtEnd = RxWithText("VELTAR-2T V1.0");
    zeroAtEnd[13] = 0;
    RxBuffer trailingBytes = RxWithText("VELTAR-2T V1.0");
    trailingBytes[14] = 'X'; // bytes past the fourteenth play no part
    trailingBytes[15] = 0xFF;
    RxBuffer highBit = RxWithText("VELTAR-2T V1.0");
    highBit[0] = 'V' | 0x80;
    // The match is exact and case-sensitive over bytes 0 to 13; a zero byte counts as a mismatch
    // like any other, so a shorter text, whose missing bytes are zero, is refused.
    const Case cases[] = {
        {"exact", RxWithText("VELTAR-2T V1.0"), true},
        {"bytes past 13 ignored", trailingBytes, true},
        {"lower case letter", RxWithText("VELTAR-2t V1.0"), false},
        {"all lower case", RxWithText("veltar-2t v1.0"), false},
        {"one byte off", RxWithText("VELTAR-2T V1.1"), false},
        {"first byte off", RxWithText("WELTAR-2T V1.0"), false},
        {"zero byte inside", zeroInside, false},
        {"zero byte last", zeroAtEnd, false},
        {"shorter text", RxWithText("VELTAR-2T V1"), false},
        {"high bit set", highBit, false},
        {"all zeros", RxBuffer {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IdentityMatches(c.rx), c.accepted);
    }
}

TEST(IdentityReply, HeaderByteTwoPlaysNoPart)
{
    ScriptedFrameLibrary library;
    CommandSet commands(library);
    // The echo field is set to several values, including other command numbers, and the identity
    // is still judged by RxData alone.
    for (const int h2 : {0, 3, 4, 7, 255}) {
        library.replies = {{true, 0, static_cast<std::uint8_t>(h2), 14,
            std::vector<std::uint8_t>(ProductIdentity.begin(), ProductIdentity.end())}};
        ReplyHeader header;
        commands.Exchange(CmdIdentify, {}, header);
        EXPECT_TRUE(IdentityMatches(commands.RxData)) << "header byte 2 = " << h2;
        // The received identity equals the expected product identity, byte for byte.
        EXPECT_EQ(ReceivedIdentity(commands.RxData), ProductIdentity);
    }
}

TEST(IdentityReply, ReceivedIdentityKeepsZeroBytes)
{
    RxBuffer rx = RxWithText("VELTAR-2T V1.0");
    rx[3] = 0;
    // The identity is taken as exactly fourteen bytes, so a zero byte stays inside the string
    // instead of ending it.
    const std::string identity = ReceivedIdentity(rx);
    EXPECT_EQ(identity.size(), 14u);
    EXPECT_EQ(identity, std::string("VEL\0AR-2T V1.0", 14));
}

TEST(ReadReply, StatusIsJudgedFirstThenTheEcho)
{
    struct Case
    {
        Command sent;
        std::uint8_t echo;
        std::uint8_t status;
        bool accepted;
        std::string text;
    };
    // The suffix is added only to texts that come from a nonzero status, never to the wrong-echo
    // text.
    const std::string suffix = " (канал 1)";
    // Order of judgement: a nonzero status gives its text plus the suffix, whatever the echo; only
    // with status 0 is the echo checked, and a wrong echo gives the bare exchange-error text.
    // Status 1 reads as the exchange-error text with the suffix.
    const Case cases[] = {
        {CmdReadChannel1, 6, 0, true, ""},
        {CmdReadChannel2, 7, 0, true, ""},
        {CmdReadThermometer, 8, 0, true, ""},
        {CmdReadChannel1, 7, 0, false, ExchangeError}, // wrong echo: no suffix
        {CmdReadChannel1, 0, 0, false, ExchangeError},
        {CmdReadChannel1, 6, 2, false, Busy + suffix},
        {CmdReadChannel1, 7, 2, false, Busy + suffix}, // the status wins over the echo
        {CmdReadChannel1, 0, 3, false, NotReady + suffix},
        {CmdReadChannel1, 6, 1, false, ExchangeError + suffix},
        {CmdReadChannel1, 6, 5, false, "Данные не считаны" + suffix},
        {CmdReadChannel1, 6, 6, false, ExchangeError + suffix}, // unknown status rule
        {CmdReadChannel1, 6, 255, false, ExchangeError + suffix},
    };
    const StatusTexts texts = FilledTexts();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "sent " << int(c.sent) << " echo " << int(c.echo) << " status " << int(c.status));
        const RxBuffer rx = RxWith({c.status, 1, 2, 3});
        // The reply is accepted exactly when the judgement returns no text.
        EXPECT_EQ(ReadReplyAccepted(c.sent, EchoOf(c.echo), rx), c.accepted);
        EXPECT_EQ(JudgeReadReply(c.sent, EchoOf(c.echo), rx, texts, suffix), c.text);
    }
}

TEST(ConfigReply, BothChecksRunAndTheStatusTextIsLeft)
{
    struct Case
    {
        std::uint8_t echo;
        std::uint8_t status;
        Texts shown;
    };
    // Both checks always run, and their texts are listed echo first, then status, without a
    // suffix. In the 'V' case the status byte is a byte left over from an identity reply, so it is
    // unknown and reads as an exchange error.
    const Case cases[] = {
        {4, 0, {}}, {4, 2, {Busy}}, // no suffix
        {7, 0, {ExchangeError}}, {7, 3, {ExchangeError, NotReady}},
        {4, 6, {ExchangeError}}, // unknown status rule
        {0, 255, {ExchangeError, ExchangeError}},
        {3, 'V', {ExchangeError, ExchangeError}}, // identity reply still in RxData
    };
    const StatusTexts texts = FilledTexts();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "echo " << int(c.echo) << " status " << int(c.status));
        EXPECT_EQ(JudgeConfigReply(EchoOf(c.echo), RxWith({c.status}), texts), c.shown);
    }
}

TEST(WriteConfiguration, ReportsEveryTextInOrder)
{
    struct Case
    {
        const char *why;
        bool sendOk;
        ScriptedFrameLibrary::Reply reply;
        std::uint8_t oldStatus; // RxData[0] before the write
        std::uint8_t oldEcho; // header byte 2 before the write
        Texts shown;
    };
    using Lib = ScriptedFrameLibrary;
    // A silent unit leaves the old header and RxData, so the judgement runs on them: an old echo
    // of 4 with status 0 shows nothing. A failed send puts the no-link text first, and the receive
    // still runs.
    const Case cases[] = {
        {"success", true, Lib::Answer(4, {0}), 0, 0, {}},
        {"busy", true, Lib::Answer(4, {2}), 0, 0, {Busy}},
        {"wrong echo", true, Lib::Answer(6, {0}), 0, 0, {ExchangeError}},
        {"wrong echo and status", true, Lib::Answer(6, {3}), 0, 0, {ExchangeError, NotReady}},
        {"silent, header still 0", true, Lib::Silence(), 0, 0, {ExchangeError}},
        {"silent after an old status", true, Lib::Silence(), 2, 0, {ExchangeError, Busy}},
        {"silent after an old reply to 4", true, Lib::Silence(), 0, 4, {}},
        {"send fails, then silent", false, Lib::Silence(), 0, 0, {NoLink, ExchangeError}},
        {"send fails but a reply comes", false, Lib::Answer(4, {0}), 0, 0, {NoLink}},
        {"send fails, old status left", false, Lib::Silence(), 3, 0,
            {NoLink, ExchangeError, NotReady}},
    };
    const StatusTexts texts = FilledTexts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Lib library;
        library.sendResults = {c.sendOk};
        library.replies = {c.reply};
        CommandSet commands(library);
        // Seed the state that a silent reply leaves behind, so the judgement can be seen reading
        // it.
        commands.RxData[0] = c.oldStatus;
        ReplyHeader header {0, c.oldEcho, 0};
        EXPECT_EQ(WriteConfiguration(commands, DeviceConfig {}, header, texts), c.shown);
        // Exactly one configuration write goes out, whatever the outcome.
        EXPECT_EQ(library.CommandsSent(), std::vector<std::uint8_t> {4});
        EXPECT_EQ(library.Ops().size(), 2u) << "one send, one receive, nothing retried";
    }
}

TEST(WriteConfiguration, CarriesTheRecordAsItStands)
{
    ScriptedFrameLibrary library;
    // Answers every command with its own echo and status 0, so both writes are accepted.
    library.responder = [](std::uint8_t cmd, const std::vector<std::uint8_t> &) {
        return ScriptedFrameLibrary::Answer(cmd, {0});
    };
    CommandSet commands(library);
    const StatusTexts texts = FilledTexts();
    ReplyHeader header;
    WriteConfiguration(commands, DeviceConfig {}, header, texts);
    WriteConfiguration(commands, DeviceConfig {0xFF, 0x8B, 0xF7}, header, texts); // not masked
    // Two writes make send, receive, send, receive, so the sends are calls 0 and 2.
    ASSERT_EQ(library.calls.size(), 4u);
    // The default record is three zero bytes.
    EXPECT_EQ(library.calls[0].payload, (std::vector<std::uint8_t> {0, 0, 0}));
    EXPECT_EQ(library.calls[2].payload, (std::vector<std::uint8_t> {0xFF, 0x8B, 0xF7}));
}

} // namespace
} // namespace veltar
