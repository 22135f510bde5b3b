// The one open port of the frame library: opening with the line settings,
// sending request frames, receiving reply frames, and noticing a device that
// vanished so that it can be opened again when it comes back.
//
// Blocking calls on the caller's thread; no event loop is needed or run.
// The port itself is the platform's: QSerialPort and the descriptor it opens
// on POSIX systems (serial_port_qt.cpp), the system's own calls on Windows
// (serial_port_windows.cpp); the rest is shared (serial_link.cpp).
#pragma once

#include "frame_codec.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#if !defined(_WIN32)
class QSerialPort;
#endif

namespace wsp32 {

class SerialLink
{
public:
    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // Closes the port held before, then opens the device that `name` leads
    // to, exclusively, at `baud` 8N1 raw. False: no port is held.
    bool Open(std::string_view name, int baud);
    // Lets the port go; nothing reopens it afterwards.
    void Close();
    // A port is held: opened and not closed, though its device may have
    // vanished since.
    bool IsHeld() const { return !name_.empty(); }
    // True when `device` is the held port's device and it is usable now.
    bool IsUsableDevice(const std::string &device);

    // Discards unread input and unsent output. Reopens a vanished device
    // first. False when no port is usable.
    bool Purge();
    // Discards unread input, then sends one request frame. Reopens a
    // vanished device first. False when no port is usable or the write fails.
    bool Send(std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload);
    // The first valid reply frame within `waitMs` milliseconds, returned as
    // soon as its last byte is in; nothing on time out or a vanished device.
    std::optional<Frame> Receive(int waitMs);

private:
    using Clock = std::chrono::steady_clock;

    // A device is open (it may have vanished since).
    bool HasDevice() const;
    bool OpenDevice();
    bool EnsureUsable();
    bool HungUp() const;
    void DropDevice();
    // Waits until bytes arrive (true) or `ms` milliseconds pass or the device
    // vanishes (false).
    bool WaitForBytes(int ms);
    std::optional<Frame> DecodeBuffered();
#if !defined(_WIN32)
    // Writes every byte, waiting while the port's buffer is full.
    bool WriteAll(std::span<const std::uint8_t> bytes);
    // How many bytes the next read may take: the whole reply a request asks
    // for while none of it has come, else what could complete a frame.
    std::size_t ReadSize() const;
    // Gives the frame that bytes read ahead complete, keeping the rest.
    std::optional<Frame> DecodeReadAhead();
    // Keeps the bytes that followed a frame within one read.
    void KeepReadAhead(std::span<const std::uint8_t> bytes);
#endif
    // Notes a request of `size` bytes with command `cmd` handed to the port
    // now: the reply it asks for cannot be complete before both have had
    // their time on the line.
    void NoteRequestSent(std::uint8_t cmd, std::size_t size);
    // The earliest time at which a reply frame could be complete, `now`
    // being when the bytes that came so far were taken.
    Clock::time_point EarliestFrameEnd(Clock::time_point now) const;
    // One byte's time on the line at the open rate, 8N1.
    std::chrono::nanoseconds ByteTime() const;

    std::string name_;
    std::string device_;
    int baud_ = 0;
    bool mapped_ = false; // opened through an entry of the port directory
#if defined(_WIN32)
    void *handle_ = nullptr; // the port's HANDLE; null while the device is missing
#else
    std::unique_ptr<QSerialPort> port_; // null while the device is missing
#endif
    FrameDecoder decoder_ {kReplyStart, kMaxReplyPayload};
    // Until the first byte after a request is taken: the earliest time its
    // reply can be complete. Cleared when bytes come or input is discarded.
    std::optional<Clock::time_point> replyDue_;
    // The length of the reply the last request asks for.
    std::size_t replySize_ = 0;
#if !defined(_WIN32)
    // Bytes a read took past the end of the frame they completed; the next
    // receive decodes them before it reads the port again, so none is lost.
    std::array<std::uint8_t, kMaxFrameSize> readAhead_ {};
    std::size_t readAheadBegin_ = 0;
    std::size_t readAheadEnd_ = 0;
#endif
};

} // namespace wsp32
