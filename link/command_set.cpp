/*
 * Exchanges frames with the unit at UnitAddress through library_ and judges the replies.
 * CommandSet::Send fills TxData from the configuration only for CmdWriteConfig. Receive waits
 * ReplyWait for a header and RxData. A reply fails when its status byte rx[0] is nonzero or its
 * header h2 does not echo the command sent, and the judging functions turn this into texts to
 * show. WriteConfiguration chains a send, an unconditional receive and JudgeConfigReply.
 */
#include "command_set.h"

#include "link_texts.h"

#include <algorithm>

namespace veltar {

namespace {

constexpr std::size_t IdentityLength = 14;
// ReceivedIdentity copies IdentityLength bytes, so this ties that copy to the length of
// ProductIdentity.
static_assert(ProductIdentity.size() == IdentityLength);

// Other commands go out with length 0, so Send leaves TxData unchanged for them.
constexpr std::uint8_t PayloadLength(Command command)
{
    return command == CmdWriteConfig ? std::uint8_t {3} : std::uint8_t {0};
}

} // namespace

bool CommandSet::Send(Command command, const DeviceConfig &config)
{
    if (command == CmdWriteConfig) {
        TxData[0] = config.Mode;
        TxData[1] = config.Gain1;
        TxData[2] = config.Gain2;
    }
    return library_.TxFrame(UnitAddress, command, PayloadLength(command), TxData.data());
}

bool CommandSet::Receive(ReplyHeader &header)
{
    return library_.RxFrame(ReplyWait, header.h1, header.h2, header.h3, RxData.data());
}

// Receive runs even when Send fails, and both outcomes are reported separately.
ExchangeResult CommandSet::Exchange(
    Command command, const DeviceConfig &config, ReplyHeader &header)
{
    ExchangeResult result;
    result.sent = Send(command, config);
    result.received = Receive(header);
    return result;
}

bool ReadReplyAccepted(Command sent, const ReplyHeader &header, const RxBuffer &rx)
{
    return rx[0] == 0 && header.h2 == sent;
}

// The status byte is judged first: a nonzero status gives its text plus suffix even when h2 also
// differs. An empty string means accepted, which matches ReadReplyAccepted.
std::string JudgeReadReply(Command sent, const ReplyHeader &header, const RxBuffer &rx,
    const StatusTexts &texts, std::string_view suffix)
{
    if (rx[0] != 0) {
        std::string text = texts.Text(rx[0]);
        text += suffix;
        return text;
    }
    if (header.h2 != sent)
        return std::string(ExchangeErrorText);
    return {};
}

bool IdentityMatches(const RxBuffer &rx)
{
    return std::equal(ProductIdentity.begin(), ProductIdentity.end(), rx.begin(),
        [](char expected, std::uint8_t received) {
            return static_cast<std::uint8_t>(expected) == received;
        });
}

std::string ReceivedIdentity(const RxBuffer &rx)
{
    std::string identity(IdentityLength, '\0');
    std::transform(rx.begin(), rx.begin() + IdentityLength, identity.begin(),
        [](std::uint8_t byte) { return static_cast<char>(byte); });
    return identity;
}

// Little-endian 24 bits after the status byte: rx[1..3] = 0x34, 0x12, 0x80 gives 0x801234. There
// is no sign extension, so the range is 0 to 0xFFFFFF.
std::int32_t ReplyCode(const RxBuffer &rx)
{
    return static_cast<std::int32_t>(rx[1]) | static_cast<std::int32_t>(rx[2]) << 8
        | static_cast<std::int32_t>(rx[3]) << 16;
}

// Both faults can be listed, with the echo mismatch first. An empty vector means the write was
// accepted.
std::vector<std::string> JudgeConfigReply(
    const ReplyHeader &header, const RxBuffer &rx, const StatusTexts &texts)
{
    std::vector<std::string> shown;
    if (header.h2 != CmdWriteConfig)
        shown.emplace_back(ExchangeErrorText);
    if (rx[0] != 0)
        shown.push_back(texts.Text(rx[0]));
    return shown;
}

std::vector<std::string> WriteConfiguration(
    CommandSet &commands, const DeviceConfig &config, ReplyHeader &header, const StatusTexts &texts)
{
    std::vector<std::string> shown;
    if (!commands.Send(CmdWriteConfig, config))
        shown.emplace_back(NoLinkText);
    commands.Receive(header); // its result is not examined: both checks run regardless
    std::vector<std::string> judged = JudgeConfigReply(header, commands.RxData, texts);
    shown.insert(shown.end(), judged.begin(), judged.end());
    return shown;
}

} // namespace veltar
