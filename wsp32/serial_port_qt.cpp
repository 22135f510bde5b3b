// The port of SerialLink on POSIX systems: QSerialPort, with poll() for the
// waits so that a hung-up device is noticed.
#include "serial_link.h"

#include "low_latency.h"
#include "port_name.h"

#include <QSerialPort>
#include <QString>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <poll.h>
#endif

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
    return true;
}

bool SerialLink::Send(std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload)
{
    if (payload.size() > kMaxRequestPayload || !EnsureUsable())
        return false;
    // A late reply to an earlier request must never pass for this one's.
    port_->clear(QSerialPort::Input);
    decoder_.Reset();
    const auto frame = EncodeFrame(kRequestStart, addr, cmd, payload);
    const auto bytes = frame->Bytes();
    const auto size = static_cast<qint64>(bytes.size());
    if (port_->write(reinterpret_cast<const char *>(bytes.data()), size) != size
        || !port_->waitForBytesWritten(kWriteTimeoutMs)) {
        if (port_->error() == QSerialPort::ResourceError)
            DropDevice();
        return false;
    }
    return true;
}

std::optional<Frame> SerialLink::DecodeBuffered()
{
    // One byte at a time, so that whatever follows a reply stays unread.
    char byte = 0;
    while (port_->read(&byte, 1) == 1) {
        if (auto frame = decoder_.Push(static_cast<std::uint8_t>(byte)))
            return frame;
    }
    return std::nullopt;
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
#if defined(Q_OS_UNIX)
    pollfd fd {static_cast<int>(port_->handle()), POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return false;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return false;
#endif
}

void SerialLink::DropDevice()
{
    if (port_)
        port_->close();
    port_.reset();
    device_.clear();
    decoder_.Reset();
}

bool SerialLink::WaitForBytes(int ms)
{
#if defined(Q_OS_UNIX)
    // Waiting here rather than inside QSerialPort: a hung-up device polls as
    // ready without data, and its wait would spin until the time is out.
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
    const bool read = port_->waitForReadyRead(0);
#else
    const bool read = port_->waitForReadyRead(ms);
#endif
    if (port_->error() == QSerialPort::ResourceError) {
        DropDevice();
        return false;
    }
    return read;
}

} // namespace wsp32
