/*
 * Tests the wsp32 frame encoder and its byte-by-byte decoder. Helpers encode replies and requests
 * with address 0, join them into streams and push each byte into a FrameDecoder, collecting every
 * frame it hands back. The tests check the CRC against a check text, the byte layout of a frame
 * and the payload length limits. They also check that the decoder recovers from noise, torn
 * frames, bad CRCs and impossible lengths, and that Reset drops a partial frame.
 */
#include "frame_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(std::uint8_t start, std::uint8_t cmd, const Bytes &payload = {})
{
    // The result is dereferenced without a check, so callers must pass payloads that EncodeFrame
    // accepts; the test at 688 shows it can refuse one.
    const auto frame = wsp32::EncodeFrame(start, 0, cmd, payload);
    return {frame->Bytes().begin(), frame->Bytes().end()};
}

Bytes Reply(std::uint8_t cmd, const Bytes &payload = {})
{
    return Encode(wsp32::kReplyStart, cmd, payload);
}

Bytes Request(std::uint8_t cmd, const Bytes &payload = {})
{
    return Encode(wsp32::kRequestStart, cmd, payload);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A frame that claims `len` payload bytes, with a CRC that matches them.
Bytes ClaimingLength(std::uint8_t len)
{
    // The payload is filler, and the CRC is taken like the encoder's, over every byte after the
    // start byte, so only LEN can make the decoder refuse this frame.
    Bytes frame(4 + std::size_t {len}, 0x11);
    frame[0] = wsp32::kReplyStart;
    frame[1] = 0;
    frame[2] = 6;
    frame[3] = len;
    const std::uint16_t crc = wsp32::Crc16Modbus({frame.data() + 1, frame.size() - 1});
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

struct Decoded
{
    std::uint8_t cmd;
    Bytes payload;
    bool operator==(const Decoded &) const = default;
};

// The decoder is taken by value, so each call starts with an empty buffer. One pushed byte may
// free several frames; Next is called until it returns nothing so none is missed.
std::vector<Decoded> DecodeAll(const Bytes &stream,
    wsp32::FrameDecoder decoder = {wsp32::kReplyStart, wsp32::kMaxReplyPayload})
{
    std::vector<Decoded> frames;
    for (const std::uint8_t byte : stream) {
        for (auto frame = decoder.Push(byte); frame; frame = decoder.Next())
            frames.push_back({frame->cmd, {frame->Payload().begin(), frame->Payload().end()}});
    }
    return frames;
}

TEST(FrameCodec, CrcOfTheCheckText)
{
    const std::string text = "123456789";
    const Bytes bytes(text.begin(), text.end());
    // 0x4B37 is the published CRC-16/MODBUS check value. The second argument carries the CRC of
    // the head in as the starting value for the tail.
    EXPECT_EQ(wsp32::Crc16Modbus(bytes), 0x4B37);
    // A running CRC over two pieces equals the CRC over the whole.
    const Bytes head(bytes.begin(), bytes.begin() + 4);
    const Bytes tail(bytes.begin() + 4, bytes.end());
    EXPECT_EQ(wsp32::Crc16Modbus(tail, wsp32::Crc16Modbus(head)), 0x4B37);
}

TEST(FrameCodec, EncodesTheLayoutWithTheCrcLowByteFirst)
{
    // Traced: start 0xA5, address 0, command 4, LEN 3, the three payload bytes, then the CRC of
    // bytes 1 to 6 (the start byte is not covered), low byte then high byte: 9 bytes in all.
    const Bytes frame = Request(4, {0x40, 0x03, 0x05});
    ASSERT_EQ(frame.size(), 9U);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 7),
        (Bytes {0xA5, 0x00, 0x04, 0x03, 0x40, 0x03, 0x05}));
    const std::uint16_t crc = wsp32::Crc16Modbus({frame.data() + 1, 6});
    EXPECT_EQ(frame[7], crc & 0xFF);
    EXPECT_EQ(frame[8], crc >> 8);
}

TEST(FrameCodec, RefusesAPayloadThatNoLenCarries)
{
    // 16 payload bytes still encode; 17 do not fit in a reply, and EncodeFrame returns an empty
    // result.
    EXPECT_TRUE(wsp32::EncodeFrame(wsp32::kReplyStart, 0, 3, Bytes(16, 'x')));
    EXPECT_FALSE(wsp32::EncodeFrame(wsp32::kReplyStart, 0, 3, Bytes(17, 'x')));
}

TEST(FrameCodec, RoundTripsEveryLengthAndCompletesOnTheLastByte)
{
    for (std::size_t len = 0; len <= wsp32::kMaxReplyPayload; ++len) {
        SCOPED_TRACE("len " + std::to_string(len));
        Bytes payload(len);
        for (std::size_t i = 0; i < len; ++i)
            payload[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37)); // start bytes included
        const auto encoded = wsp32::EncodeFrame(wsp32::kReplyStart, 0x12, 0x34, payload);
        ASSERT_TRUE(encoded);
        wsp32::FrameDecoder decoder(wsp32::kReplyStart, wsp32::kMaxReplyPayload);
        const auto bytes = encoded->Bytes();
        // Every byte but the last must yield nothing. Buffered being 0 afterwards shows the
        // decoder keeps no bytes of a finished frame.
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            ASSERT_FALSE(decoder.Push(bytes[i])) << "complete early at byte " << i;
        const auto frame = decoder.Push(bytes.back());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->addr, 0x12);
        EXPECT_EQ(frame->cmd, 0x34);
        EXPECT_EQ(Bytes(frame->Payload().begin(), frame->Payload().end()), payload);
        EXPECT_EQ(decoder.Buffered(), 0U);
    }
}

TEST(FrameCodec, ResynchronisesAfterEveryKindOfBadInput)
{
    Bytes badCrc = Reply(7, {0, 1, 2, 3});
    badCrc.back() ^= 0x01;
    const Bytes whole = Reply(7, {0, 1, 2, 3});
    const Bytes torn(whole.begin(), whole.begin() + 5);
    const Bytes good = Reply(6, {0x00, 0x56, 0x34, 0x12});
    const Decoded goodFrame {6, {0x00, 0x56, 0x34, 0x12}};

    struct Case
    {
        const char *what;
        Bytes stream;
        std::vector<Decoded> expected;
    };
    // Most streams end in the same good reply, so each case shows that the decoder gives up the
    // bad bytes in time to take it. An impossible LEN, a stray 0x5A whose LEN runs into the next
    // frame, or an echoed 0xA5 request must not cost the frame that follows.
    const Case cases[] = {
        {"noise before", Join({{0x00, 0xFF, 0x13, 0xA5}, good}), {goodFrame}},
        {"noise after", Join({good, {0x5A, 0x00}}), {goodFrame}},
        {"torn frame", Join({torn, good}), {goodFrame}},
        {"bad CRC", Join({badCrc, good}), {goodFrame}},
        {"LEN above 16, header only", Join({{0x5A, 0x00, 0x06, 17}, good}), {goodFrame}},
        {"LEN above 16 with a matching CRC", Join({ClaimingLength(17), good}), {goodFrame}},
        {"LEN 255", Join({{0x5A, 0x00, 0x06, 0xFF}, good}), {goodFrame}},
        {"start byte inside a good payload", Reply(6, {0x5A, 0x00, 0x06, 0x00}),
            {{6, {0x5A, 0x00, 0x06, 0x00}}}},
        {"stray start byte whose LEN swallows the next frame",
            Join({{0x5A, 0x00, 0x09, 0x03}, good}), {goodFrame}},
        {"one stray start byte right before a reply", Join({{0x5A}, good}), {goodFrame}},
        {"whole frames inside an unfinished candidate",
            Join({{0x5A, 0x00, 0x01, 0x0C}, Reply(6), Reply(7, {9})}), {{6, {}}, {7, {9}}}},
        {"echoed request", Join({Request(6), good}), {goodFrame}},
        {"echoed request with reply start bytes in its payload",
            Join({Request(4, {0x5A, 0x5A, 0x5A}), good}), {goodFrame}},
        {"two replies back to back", Join({Reply(3, {'A'}), good}), {{3, {'A'}}, goodFrame}},
        {"nothing valid", Join({torn, badCrc, Request(3)}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeAll(c.stream), c.expected);
    }
}

TEST(FrameCodec, RequestDecoderTakesAtMostFifteenPayloadBytes)
{
    // With kMaxRequestPayload, 15 payload bytes decode and 16 are dropped. A reply's 0x5A start
    // byte is never taken as a request.
    const wsp32::FrameDecoder requests(wsp32::kRequestStart, wsp32::kMaxRequestPayload);
    EXPECT_EQ(DecodeAll(Request(9, Bytes(15, 1)), requests).size(), 1U);
    EXPECT_TRUE(DecodeAll(Request(9, Bytes(16, 1)), requests).empty());
    EXPECT_TRUE(DecodeAll(Reply(6), requests).empty()); // a reply is no request
}

TEST(FrameCodec, ResetForgetsAPartialFrame)
{
    wsp32::FrameDecoder decoder(wsp32::kReplyStart, wsp32::kMaxReplyPayload);
    const Bytes first = Reply(6, {1, 2, 3, 4});
    // Six bytes of the first reply are left buffered before Reset. Push yields a frame only on the
    // completing byte, so after the loop frame holds the last byte's result.
    for (std::size_t i = 0; i < 6; ++i)
        decoder.Push(first[i]);
    decoder.Reset();
    EXPECT_EQ(decoder.Buffered(), 0U);
    std::optional<wsp32::Frame> frame;
    for (const std::uint8_t byte : Reply(7))
        frame = decoder.Push(byte);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->cmd, 7);
}

} // namespace
