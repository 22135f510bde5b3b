#pragma once

#include "device_config.h"
#include "frame_library.h"
#include "status_texts.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltar {

enum Command : std::uint8_t {
    CmdIdentify = 3,
    CmdWriteConfig = 4,
    CmdReadChannel1 = 6,
    CmdReadChannel2 = 7,
    CmdReadThermometer = 8,
};

inline constexpr int ReplyWait = 200; // milliseconds every receive waits at most
inline constexpr std::uint8_t UnitAddress = 0;

using TxBuffer = std::array<std::uint8_t, 15>;
using RxBuffer = std::array<std::uint8_t, 16>;

// The three reply-header bytes a receive fills in. Each procedure has its
// own, zero when it starts; only h2, the reply's command, is ever judged.
struct ReplyHeader
{
    std::uint8_t h1 = 0;
    std::uint8_t h2 = 0;
    std::uint8_t h3 = 0;
};

struct ExchangeResult
{
    bool sent = false;
    bool received = false;
};

// The unit's command set over the frame library, with the send and receive
// buffers that every exchange of the process shares.
class CommandSet
{
public:
    explicit CommandSet(FrameLibrary &library)
        : library_(library)
    { }

    // One exchange: for CmdWriteConfig copy the record into TxData[0..2],
    // send (length 3 for CmdWriteConfig, else 0), then receive with the wait
    // of 200 into `header` and RxData, whatever the send returned.
    ExchangeResult Exchange(Command command, const DeviceConfig &config, ReplyHeader &header);

    // The two halves of an exchange, for callers that react to a failed send
    // before the receive runs. Send copies the record for CmdWriteConfig as
    // Exchange does; Receive waits the 200 ms into `header` and RxData.
    bool Send(Command command, const DeviceConfig &config);
    bool Receive(ReplyHeader &header);

    FrameLibrary &Library() { return library_; }

    TxBuffer TxData {};
    RxBuffer RxData {};

private:
    FrameLibrary &library_;
};

// Judging a read reply (channels, thermometer): status first, then the echo.
// Accepted when RxData[0] is 0 and the reply echoes the command sent.
bool ReadReplyAccepted(Command sent, const ReplyHeader &header, const RxBuffer &rx);

// The rejection text of a read reply. Empty when accepted; else the status's
// message followed by `suffix` (a status above 5 reads as the exchange error,
// suffix included), or the exchange error without suffix for a wrong echo.
std::string JudgeReadReply(Command sent, const ReplyHeader &header, const RxBuffer &rx,
    const StatusTexts &texts, std::string_view suffix);

// The identity reply: bytes 0 to 13 compared with ProductIdentity exactly.
bool IdentityMatches(const RxBuffer &rx);

// The identity as received: bytes 0 to 13 of RxData, one character each,
// zero bytes included.
std::string ReceivedIdentity(const RxBuffer &rx);

// The 24-bit code of a channel reply: bytes 1 to 3, least significant first.
std::int32_t ReplyCode(const RxBuffer &rx);

// The configuration reply: the texts to put on the status line, in order
// (none, one or two; the last is the one left standing). Both checks run
// whatever the receive returned: a wrong echo, then a non-zero status.
std::vector<std::string> JudgeConfigReply(
    const ReplyHeader &header, const RxBuffer &rx, const StatusTexts &texts);

// The whole configuration write shared by the link bring-up and the
// configuration controls: exchange CmdWriteConfig and return every text it
// puts on the status line, in order ("Нет связи с устройством" for a failed
// send, then the reply's judgement).
std::vector<std::string> WriteConfiguration(CommandSet &commands, const DeviceConfig &config,
    ReplyHeader &header, const StatusTexts &texts);

} // namespace veltar
