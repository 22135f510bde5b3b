#pragma once

#include "frame_library.h"

#include <algorithm>
#include <cstdint>

// A frame library that answers every request at once, in memory, with the
// unit's identity to command 3 and the data block of Reading to any other:
// what is left of a tick is the front end's own work, without the line.
class InstantFrameLibrary : public veltar::FrameLibrary
{
public:
    bool AccessCOM(const char *) override { return true; }
    bool OpenCOM(const char *, int) override { return true; }
    void CloseCOM() override { }
    void PurgeCOM() override { }
    bool TxFrame(std::uint8_t, std::uint8_t cmd, std::uint8_t, const std::uint8_t *) override
    {
        command_ = cmd;
        return true;
    }
    bool RxFrame(
        int, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data) override
    {
        static constexpr std::uint8_t identity[] = "VELTAR-2T V1.0";
        h1 = 0;
        h2 = command_;
        h3 = 0;
        if (command_ == 3)
            std::copy(identity, identity + 14, data);
        else
            Reading(command_, data);
        return true;
    }

protected:
    // The data block of a reply to `command` (a channel, the thermometer).
    virtual void Reading(std::uint8_t command, std::uint8_t *data) = 0;

private:
    std::uint8_t command_ = 0;
};
