// The frame codec of the link to the unit: CRC-16/MODBUS, the frame encoder
// and the incremental frame decoder. The frame library and the unit simulator
// both use it, so the two ends of the line always agree on the framing.
//
// A frame: start byte, ADDR, CMD, LEN, LEN payload bytes, CRC low, CRC high.
// The CRC covers ADDR, CMD, LEN and the payload. Requests start with 0xA5,
// replies with 0x5A, so a request echoed by the line never reads as a reply.
//
// Plain C++, no Qt: the fuzz build compiles this unit on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace wsp32 {

inline constexpr std::uint8_t kRequestStart = 0xA5;
inline constexpr std::uint8_t kReplyStart = 0x5A;
inline constexpr std::size_t kMaxRequestPayload = 15;
inline constexpr std::size_t kMaxReplyPayload = 16;
// Start byte, ADDR, CMD, LEN and the two CRC bytes.
inline constexpr std::size_t kFrameOverhead = 6;
inline constexpr std::size_t kMaxFrameSize = kFrameOverhead + kMaxReplyPayload;

// The size of the reply frame the unit gives to a request with command
// `cmd`: the identity (3) carries 14 characters, a configuration write (4) a
// status, a channel read (6, 7) a status and a 3-byte code, a thermometer
// read (8) a status and 4 bytes. For any other command, the shortest frame.
std::size_t ReplySize(std::uint8_t cmd);

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// xor. `crc` carries a running value across several calls.
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF);

// One decoded frame. Only the first `len` bytes of `payload` belong to it.
struct Frame
{
    std::uint8_t addr = 0;
    std::uint8_t cmd = 0;
    std::uint8_t len = 0;
    std::array<std::uint8_t, kMaxReplyPayload> payload {};

    std::span<const std::uint8_t> Payload() const { return {payload.data(), len}; }
};

// The bytes of one encoded frame.
class EncodedFrame
{
public:
    std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), size_}; }
    std::size_t Size() const { return size_; }

private:
    friend std::optional<EncodedFrame> EncodeFrame(
        std::uint8_t, std::uint8_t, std::uint8_t, std::span<const std::uint8_t>);
    std::array<std::uint8_t, kMaxFrameSize> bytes_ {};
    std::size_t size_ = 0;
};

// Encodes one frame with the given start byte. Nothing (nullopt) for a
// payload longer than kMaxReplyPayload bytes, which no LEN may carry.
std::optional<EncodedFrame> EncodeFrame(
    std::uint8_t start, std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload);

// Finds valid frames in a byte stream, one byte at a time.
//
// The decoder scans for its start byte, reads the header, rejects a LEN above
// its limit, reads payload and CRC and checks the CRC. A rejected candidate is
// dropped and the scan resumes at the byte after its start byte, so a stray
// start byte, noise or a torn frame costs only the frames it touches.
//
// While the candidate in front still waits for bytes, a valid frame inside it
// that ends with the byte just taken is given at once: a stray start byte
// right before a reply can claim a LEN that reaches past the reply's end, and
// the reply must not wait for bytes that the line may never carry.
//
// It holds at most one frame's worth of bytes and never allocates.
class FrameDecoder
{
public:
    FrameDecoder(std::uint8_t startByte, std::size_t maxPayload);

    // Takes one byte; gives the frame that this byte completes, if any.
    std::optional<Frame> Push(std::uint8_t byte);
    // Gives a further complete frame among the bytes already taken, if any:
    // after a rejected candidate, the bytes behind its start byte may hold
    // more than one frame.
    std::optional<Frame> Next();
    // Forgets every byte taken so far.
    void Reset() { size_ = 0; }
    // How many bytes are held as the start of a possible frame.
    std::size_t Buffered() const { return size_; }
    // The fewest further bytes after which a frame could be complete: a
    // receiver may wait that many byte times before it looks again without
    // ever seeing a frame later than its last byte. At least 1.
    std::size_t BytesToComplete() const;

private:
    std::optional<Frame> FrameEndingHere();
    // The frame starting at `at` whose header and length were checked, when
    // its CRC matches.
    std::optional<Frame> CheckedFrame(std::size_t at) const;
    void DropFront(std::size_t count);

    std::uint8_t start_;
    std::size_t maxPayload_;
    std::array<std::uint8_t, kMaxFrameSize> buffer_ {};
    std::size_t size_ = 0;
};

} // namespace wsp32
