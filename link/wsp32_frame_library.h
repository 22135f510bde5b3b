#pragma once

#include "frame_library.h"

namespace veltar {

// The frame library as the program ships it: every call goes to libwsp32.
class Wsp32FrameLibrary final : public FrameLibrary
{
public:
    bool AccessCOM(const char *name) override;
    bool OpenCOM(const char *name, int baud) override;
    void CloseCOM() override;
    void PurgeCOM() override;
    bool TxFrame(
        std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data) override;
    bool RxFrame(int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3,
        std::uint8_t *data) override;
    PortState PortStateCOM(const char *name) override;
};

} // namespace veltar
