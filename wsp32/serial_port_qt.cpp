// The port of SerialLink on POSIX systems: QSerialPort opens, configures,
// locks and closes the device; requests and replies go straight through its
// descriptor, so that a reply is taken in as few calls as the line allows
// (QSerialPort reads and writes through an event loop or a wait of its own
// for every chunk), and poll() notices a hung-up device.
#include "serial_link.h"

#include "low_latency.h"
#include "port_name.h"

#include <QSerialPort>
#include <QString>

#include <algorithm>
#include <array>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace wsp32 {

namespace {

// A request of at most 21 bytes leaves the computer at once; a port that
// cannot take it within this time is broken.
constexpr int kWriteTimeoutMs = 1000;

} // namespace

SerialLink::SerialLink() = default;

SerialLink::~SerialLink()
{
    Close();
}

bool SerialLink::HasDevice() const
{
    return port_ != nullptr;
}

bool SerialLink::IsUsableDevice(const std::string &device)
{
    return port_ && device == device_ && !HungUp() && port_->error() != QSerialPort::ResourceError;
}

bool SerialLink::Purge()
{
    if (!EnsureUsable())
        return false;
    port_->clear(QSerialPort::AllDirections);
    decoder_.Reset();
    replyDue_.reset();
    readAheadBegin_ = readAheadEnd_ = 0;
    return true;
}

bool SerialLink::Send(std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload)
{
    if (payload.size() > kMaxRequestPayload || !EnsureUsable())
        return false;
    // A late reply to an earlier request must never pass for this one's.
    port_->clear(QSerialPort::Input);
    decoder_.Reset();
    replyDue_.reset();
    readAheadBegin_ = readAheadEnd_ = 0;
    const auto frame = EncodeFrame(kRequestStart, addr, cmd, payload);
    if (!WriteAll(frame->Bytes()))
        return false;
    NoteRequestSent(cmd, frame->Size());
    return true;
}

bool SerialLink::WriteAll(std::span<const std::uint8_t> bytes)
{
    const int fd = static_cast<int>(port_->handle());
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0 || errno != EAGAIN) {
            DropDevice();
            return false;
        }
        // The port's buffer is full: wait until it takes more.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd out {fd, POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&out, 1, static_cast<int>(left.count())) == 0)
            return false;
        if ((out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            DropDevice();
            return false;
        }
    }
    return true;
}

std::optional<Frame> SerialLink::DecodeBuffered()
{
    if (auto frame = DecodeReadAhead())
        return frame;
    std::array<std::uint8_t, kMaxFrameSize> bytes {};
    while (port_) {
        const std::size_t wanted = ReadSize();
        const ssize_t got = ::read(static_cast<int>(port_->handle()), bytes.data(), wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Nothing yet (the line is read with no minimum count, so an
            // empty read is no end of file); an error: the device is gone.
            if (got < 0 && errno != EAGAIN)
                DropDevice();
            return std::nullopt;
        }
        replyDue_.reset();
        const auto taken = static_cast<std::size_t>(got);
        for (std::size_t i = 0; i < taken; ++i) {
            if (auto frame = decoder_.Push(bytes[i])) {
                KeepReadAhead(std::span(bytes).subspan(i + 1, taken - i - 1));
                return frame;
            }
        }
        if (taken < wanted)
            return std::nullopt;
    }
    return std::nullopt;
}

std::size_t SerialLink::ReadSize() const
{
    // The reply's bytes in one read, as they come together once their time
    // on the line is over; anything shorter than that reply ends in a frame
    // before the read's end, and what follows it is kept for the next receive.
    const std::size_t toComplete = decoder_.BytesToComplete();
    if (replyDue_ && decoder_.Buffered() == 0)
        return std::clamp(replySize_, toComplete, kMaxFrameSize);
    return toComplete;
}

std::optional<Frame> SerialLink::DecodeReadAhead()
{
    while (readAheadBegin_ < readAheadEnd_) {
        if (auto frame = decoder_.Push(readAhead_[readAheadBegin_++]))
            return frame;
    }
    readAheadBegin_ = readAheadEnd_ = 0;
    return std::nullopt;
}

void SerialLink::KeepReadAhead(std::span<const std::uint8_t> bytes)
{
    // Only bytes already decoded leave the buffer, so the rest still fits.
    std::copy(bytes.begin(), bytes.end(), readAhead_.begin());
    readAheadBegin_ = 0;
    readAheadEnd_ = bytes.size();
}

bool SerialLink::OpenDevice()
{
    // A port opened through the port directory comes back only through it:
    // while its entry is missing (an adapter unplugged, the simulator gone)
    // the name must not fall back to /dev/ttyS<n-1>, a different device that
    // would then be held in its place.
    if (mapped_ && !IsMappedInPortDirectory(name_))
        return false;
    const std::optional<std::string> device = ResolvePortDevice(name_);
    if (!device)
        return false;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(*device));
    if (!port->open(QIODevice::ReadWrite))
        return false;
    // Set once more on the open port, whatever an earlier program left: the
    // open itself puts the line into raw mode.
    const bool configured = port->setBaudRate(baud_) && port->setDataBits(QSerialPort::Data8)
        && port->setParity(QSerialPort::NoParity) && port->setStopBits(QSerialPort::OneStop)
        && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port->close();
        return false;
    }
    RequestLowLatency(static_cast<std::intptr_t>(port->handle()));
    port->clear(QSerialPort::AllDirections);
    port_ = std::move(port);
    device_ = *device;
    decoder_.Reset();
    return true;
}

bool SerialLink::EnsureUsable()
{
    if (!IsHeld())
        return false;
    if (port_ && (HungUp() || port_->error() == QSerialPort::ResourceError))
        DropDevice();
    return port_ || OpenDevice();
}

bool SerialLink::HungUp() const
{
    pollfd fd {static_cast<int>(port_->handle()), POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return false;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialLink::DropDevice()
{
    if (port_)
        port_->close();
    port_.reset();
    device_.clear();
    decoder_.Reset();
    replyDue_.reset();
    readAheadBegin_ = readAheadEnd_ = 0;
}

bool SerialLink::WaitForBytes(int ms)
{
    // A hung-up device polls as ready without data: it is dropped here
    // rather than waited for until the time is out.
    pollfd fd {static_cast<int>(port_->handle()), POLLIN, 0};
    const int ready = ::poll(&fd, 1, ms);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return false;
    if ((fd.revents & POLLIN) == 0) {
        DropDevice();
        return false;
    }
    return true;
}

} // namespace wsp32
