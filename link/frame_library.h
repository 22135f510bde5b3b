#pragma once

#include <cstdint>

namespace veltar {

// Why a port can or cannot be opened now (the WSP32_PORT_ values of wsp32.h).
enum class PortState {
    Openable,
    Absent, // no such device
    Busy, // held for exclusive use by another program
    Denied, // this user may not open it
    Failed, // it exists but cannot be opened for another reason
};

// The six operations of the serial frame library, as one table of calls.
// The link and the window reach the unit only through this interface:
// production binds it to libwsp32, tests to a scripted fake.
// Results and the state left on failure are those of wsp32/wsp32.h.
class FrameLibrary
{
public:
    virtual ~FrameLibrary() = default;

    virtual bool AccessCOM(const char *name) = 0;
    virtual bool OpenCOM(const char *name, int baud) = 0;
    virtual void CloseCOM() = 0;
    virtual void PurgeCOM() = 0;
    virtual bool TxFrame(
        std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data)
        = 0;
    virtual bool RxFrame(
        int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data)
        = 0;

    // Beside the six: why the port `name` can or cannot be opened now,
    // Openable exactly when AccessCOM(name) would be true. A library that
    // cannot tell more says Failed for every port AccessCOM refuses.
    virtual PortState PortStateCOM(const char *name)
    {
        return AccessCOM(name) ? PortState::Openable : PortState::Failed;
    }
};

} // namespace veltar
