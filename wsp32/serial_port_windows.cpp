// The port of SerialLink on Windows: the system's own communications calls on
// the device \\.\COMn, so that the library needs nothing beyond the system.
//
// Reads never block: the port's time-outs make ReadFile return at once with
// what has arrived, and a wait looks at the input queue every millisecond. A
// device that vanished (an adapter unplugged) fails ClearCommError.
#include "serial_link.h"

#include "port_name.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace wsp32 {

namespace {

// A request of at most 21 bytes leaves the computer at once; a port that
// cannot take it within this time is broken.
constexpr DWORD kWriteTimeoutMs = 1000;

HANDLE AsHandle(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// 8N1 raw at `baud`, no flow control, DTR and RTS raised as a terminal
// program leaves them; reads return at once.
bool ConfigureLine(HANDLE handle, int baud)
{
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        return false;
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(handle, &dcb))
        return false;
    COMMTIMEOUTS timeouts {};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    return ::SetCommTimeouts(handle, &timeouts) != 0;
}

// Bytes waiting in the input queue; nothing when the device is gone.
std::optional<DWORD> QueuedBytes(HANDLE handle)
{
    DWORD errors = 0;
    COMSTAT status {};
    if (!::ClearCommError(handle, &errors, &status))
        return std::nullopt;
    return status.cbInQue;
}

} // namespace

SerialLink::SerialLink() = default;

SerialLink::~SerialLink()
{
    Close();
}

bool SerialLink::HasDevice() const
{
    return handle_ != nullptr;
}

bool SerialLink::IsUsableDevice(const std::string &device)
{
    return handle_ != nullptr && device == device_ && !HungUp();
}

bool SerialLink::Purge()
{
    if (!EnsureUsable())
        return false;
    ::PurgeComm(AsHandle(handle_), PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    decoder_.Reset();
    replyDue_.reset();
    return true;
}

bool SerialLink::Send(std::uint8_t addr, std::uint8_t cmd, std::span<const std::uint8_t> payload)
{
    if (payload.size() > kMaxRequestPayload || !EnsureUsable())
        return false;
    // A late reply to an earlier request must never pass for this one's.
    ::PurgeComm(AsHandle(handle_), PURGE_RXCLEAR);
    decoder_.Reset();
    const auto frame = EncodeFrame(kRequestStart, addr, cmd, payload);
    const auto bytes = frame->Bytes();
    const auto size = static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(AsHandle(handle_), bytes.data(), size, &written, nullptr) || written != size) {
        if (HungUp())
            DropDevice();
        return false;
    }
    NoteRequestSent(cmd, bytes.size());
    return true;
}

std::optional<Frame> SerialLink::DecodeBuffered()
{
    // One byte at a time, so that whatever follows a reply stays unread.
    std::uint8_t byte = 0;
    DWORD got = 0;
    while (handle_ != nullptr) {
        if (!::ReadFile(AsHandle(handle_), &byte, 1, &got, nullptr)) {
            DropDevice();
            break;
        }
        if (got != 1)
            break;
        replyDue_.reset();
        if (auto frame = decoder_.Push(byte))
            return frame;
    }
    return std::nullopt;
}

bool SerialLink::OpenDevice()
{
    const std::optional<std::string> device = ResolvePortDevice(name_);
    if (!device)
        return false;
    // Exclusive (no sharing), as every serial port is on Windows.
    const HANDLE handle = ::CreateFileA(device->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!ConfigureLine(handle, baud_)) {
        ::CloseHandle(handle);
        return false;
    }
    ::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    handle_ = handle;
    device_ = *device;
    decoder_.Reset();
    return true;
}

bool SerialLink::EnsureUsable()
{
    if (!IsHeld())
        return false;
    if (handle_ != nullptr && HungUp())
        DropDevice();
    return handle_ != nullptr || OpenDevice();
}

bool SerialLink::HungUp() const
{
    return !QueuedBytes(AsHandle(handle_));
}

void SerialLink::DropDevice()
{
    if (handle_ != nullptr)
        ::CloseHandle(AsHandle(handle_));
    handle_ = nullptr;
    device_.clear();
    decoder_.Reset();
    replyDue_.reset();
}

bool SerialLink::WaitForBytes(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        const std::optional<DWORD> queued = QueuedBytes(AsHandle(handle_));
        if (!queued) {
            DropDevice();
            return false;
        }
        if (*queued > 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        ::Sleep(1);
    }
}

} // namespace wsp32
