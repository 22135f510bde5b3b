/*
 * Adapts the FrameLibrary interface to libwsp32's free functions. Each override passes its
 * arguments unchanged to the global function of the same name and returns its result. RxFrame
 * passes its header references on as pointers, and PortStateCOM maps the library's port codes onto
 * PortState.
 */
#include "wsp32_frame_library.h"

#include "wsp32.h"

namespace veltar {

bool Wsp32FrameLibrary::AccessCOM(const char *name)
{
    return ::AccessCOM(name);
}

bool Wsp32FrameLibrary::OpenCOM(const char *name, int baud)
{
    return ::OpenCOM(name, baud);
}

void Wsp32FrameLibrary::CloseCOM()
{
    ::CloseCOM();
}

void Wsp32FrameLibrary::PurgeCOM()
{
    ::PurgeCOM();
}

bool Wsp32FrameLibrary::TxFrame(
    std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data)
{
    return ::TxFrame(addr, cmd, len, data);
}

bool Wsp32FrameLibrary::RxFrame(
    int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data)
{
    return ::RxFrame(wait, &h1, &h2, &h3, data);
}

PortState Wsp32FrameLibrary::PortStateCOM(const char *name)
{
    switch (::PortStateCOM(name)) {
    case WSP32_PORT_OPENABLE:
        return PortState::Openable;
    case WSP32_PORT_ABSENT:
        return PortState::Absent;
    case WSP32_PORT_BUSY:
        return PortState::Busy;
    case WSP32_PORT_DENIED:
        return PortState::Denied;
    // Any code other than the four named ones reads as Failed.
    default:
        return PortState::Failed;
    }
}

} // namespace veltar
