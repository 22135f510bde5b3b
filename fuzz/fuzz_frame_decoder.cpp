// Feeds arbitrary line bytes to the frame decoders of both ends. Every frame
// found must be within the limits of its end and encode back to bytes that
// decode to the same frame; the decoders' buffers stay bounded.
#include "frame_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRoundTrip(const wsp32::Frame &frame, std::uint8_t start, std::size_t maxPayload)
{
    Check(frame.len <= maxPayload);
    const auto encoded = wsp32::EncodeFrame(start, frame.addr, frame.cmd, frame.Payload());
    Check(encoded.has_value());
    wsp32::FrameDecoder decoder(start, maxPayload);
    std::optional<wsp32::Frame> again;
    for (const std::uint8_t byte : encoded->Bytes()) {
        Check(!again.has_value());
        again = decoder.Push(byte);
    }
    Check(again.has_value());
    Check(again->addr == frame.addr && again->cmd == frame.cmd && again->len == frame.len);
    for (std::size_t i = 0; i < frame.len; ++i)
        Check(again->payload[i] == frame.payload[i]);
}

void Decode(const std::uint8_t *data, std::size_t size, std::uint8_t start, std::size_t maxPayload)
{
    wsp32::FrameDecoder decoder(start, maxPayload);
    for (std::size_t i = 0; i < size; ++i) {
        for (auto frame = decoder.Push(data[i]); frame; frame = decoder.Next())
            CheckRoundTrip(*frame, start, maxPayload);
        Check(decoder.Buffered() <= wsp32::kMaxFrameSize);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Decode(data, size, wsp32::kReplyStart, wsp32::kMaxReplyPayload);
    Decode(data, size, wsp32::kRequestStart, wsp32::kMaxRequestPayload);
    return 0;
}
