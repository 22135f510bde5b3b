#include "frame_codec.h"

#include <algorithm>

namespace wsp32 {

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
    return Next();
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
        const std::uint16_t crc = Crc16Modbus({buffer_.data() + 1, 3 + len});
        const auto crcLow = static_cast<std::uint8_t>(crc & 0xFFU);
        const auto crcHigh = static_cast<std::uint8_t>(crc >> 8U);
        if (buffer_[4 + len] != crcLow || buffer_[5 + len] != crcHigh) {
            DropFront(1);
            continue;
        }
        Frame frame;
        frame.addr = buffer_[1];
        frame.cmd = buffer_[2];
        frame.len = buffer_[3];
        std::copy_n(buffer_.begin() + 4, len, frame.payload.begin());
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
