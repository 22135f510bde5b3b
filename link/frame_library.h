#pragma once

#include <cstdint>

namespace veltar {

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
};

} // namespace veltar
