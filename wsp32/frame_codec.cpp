#include "frame_codec.h"

#include <algorithm>

namespace wsp32 {

std::size_t ReplySize(std::uint8_t cmd)
{
    switch (cmd) {
    case 3:
        return kFrameOverhead + 14;
    case 4:
        return kFrameOverhead + 1;
    case 6:
    case 7:
        return kFrameOverhead + 4;
    case 8:
        return kFrameOverhead + 5;
    default:
        return kFrameOverhead;
    }
}

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (crc & 1U) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1U);
            if (carry)
                crc ^= 0xA001U;
        }
    }
    return crc;
}

std::optional<EncodedFrame> EncodeFrame(
    std::uint8_t start, std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload)
{
    if (payload.size() > kMaxReplyPayload)
        return std::nullopt;
    EncodedFrame frame;
    auto &bytes = frame.bytes_;
    bytes[0] = start;
    bytes[1] = addr;
    bytes[2] = cmd;
    bytes[3] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), bytes.begin() + 4);
    const std::size_t crcAt = 4 + payload.size();
    const std::uint16_t crc = Crc16Modbus({bytes.data() + 1, crcAt - 1});
    bytes[crcAt] = static_cast<std::uint8_t>(crc & 0xFFU);
    bytes[crcAt + 1] = static_cast<std::uint8_t>(crc >> 8U);
    frame.size_ = crcAt + 2;
    return frame;
}

FrameDecoder::FrameDecoder(std::uint8_t startByte, std::size_t maxPayload)
    : start_(startByte)
    , maxPayload_(std::min(maxPayload, kMaxReplyPayload))
{ }

std::optional<Frame> FrameDecoder::Push(std::uint8_t byte)
{
    // Between calls the buffer holds less than one whole frame, or what was
    // left behind a frame that Push or Next just gave; either fits.
    if (size_ == buffer_.size())
        DropFront(1);
    buffer_[size_++] = byte;
    if (auto frame = Next())
        return frame;
    return FrameEndingHere();
}

std::size_t FrameDecoder::BytesToComplete() const
{
    // A start byte still to come needs a whole frame of the shortest kind.
    std::size_t fewest = kFrameOverhead;
    for (std::size_t at = 0; at < size_; ++at) {
        if (buffer_[at] != start_)
            continue;
        const std::size_t held = size_ - at;
        std::size_t frameSize = kFrameOverhead; // LEN not in yet: the shortest
        if (held >= 4) {
            if (buffer_[at + 3] > maxPayload_)
                continue;
            frameSize += buffer_[at + 3];
        }
        if (frameSize > held)
            fewest = std::min(fewest, frameSize - held);
    }
    return fewest;
}

std::optional<Frame> FrameDecoder::FrameEndingHere()
{
    // The candidate in front is still incomplete. A stray start byte can
    // claim a LEN that reaches past the last frame the line will carry (one
    // noise byte 0x5A right before a reply does); a valid frame that has just
    // ended behind it must not wait for bytes that never come.
    for (std::size_t at = 1; at + kFrameOverhead <= size_; ++at) {
        if (buffer_[at] != start_ || buffer_[at + 3] > maxPayload_
            || size_ - at != kFrameOverhead + buffer_[at + 3])
            continue;
        if (auto frame = CheckedFrame(at)) {
            size_ = 0;
            return frame;
        }
    }
    return std::nullopt;
}

std::optional<Frame> FrameDecoder::CheckedFrame(std::size_t at) const
{
    const std::size_t len = buffer_[at + 3];
    const std::uint16_t crc = Crc16Modbus({buffer_.data() + at + 1, 3 + len});
    if (buffer_[at + 4 + len] != static_cast<std::uint8_t>(crc & 0xFFU)
        || buffer_[at + 5 + len] != static_cast<std::uint8_t>(crc >> 8U))
        return std::nullopt;
    Frame frame;
    frame.addr = buffer_[at + 1];
    frame.cmd = buffer_[at + 2];
    frame.len = buffer_[at + 3];
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(at + 4), len, frame.payload.begin());
    return frame;
}

std::optional<Frame> FrameDecoder::Next()
{
    while (size_ > 0) {
        if (buffer_[0] != start_) {
            DropFront(1);
            continue;
        }
        if (size_ < 4)
            return std::nullopt;
        const std::size_t len = buffer_[3];
        if (len > maxPayload_) {
            DropFront(1);
            continue;
        }
        const std::size_t frameSize = kFrameOverhead + len;
        if (size_ < frameSize)
            return std::nullopt;
        auto frame = CheckedFrame(0);
        if (!frame) {
            DropFront(1);
            continue;
        }
        DropFront(frameSize);
        return frame;
    }
    return std::nullopt;
}

void FrameDecoder::DropFront(std::size_t count)
{
    count = std::min(count, size_);
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(count),
        buffer_.begin() + static_cast<std::ptrdiff_t>(size_), buffer_.begin());
    size_ -= count;
}

} // namespace wsp32
