#include "serial_link.h"

#include "port_name.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace wsp32 {

bool SerialLink::Open(std::string_view name, int baud)
{
    Close();
    if (!ParsePortName(name) || baud <= 0)
        return false;
    name_ = name;
    baud_ = baud;
    mapped_ = IsMappedInPortDirectory(name);
    if (!OpenDevice()) {
        Close();
        return false;
    }
    return true;
}

void SerialLink::Close()
{
    DropDevice();
    name_.clear();
    baud_ = 0;
    mapped_ = false;
}

std::optional<Frame> SerialLink::Receive(int waitMs)
{
    const Clock::time_point deadline
        = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        if (!HasDevice())
            return std::nullopt;
        if (auto frame = DecodeBuffered())
            return frame;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        if (!WaitForBytes(static_cast<int>(left.count())))
            continue;
        const Clock::time_point arrived = Clock::now();
        if (auto frame = DecodeBuffered())
            return frame;
        AwaitRestOfFrame(arrived, deadline);
    }
}

void SerialLink::AwaitRestOfFrame(Clock::time_point arrived, Clock::time_point deadline)
{
    // Bytes have just arrived and the rest follows at the line's rate: no
    // frame can be complete before the bytes it still needs have had their
    // time on the line, so one sleep replaces a wake-up for each of them.
    // It ends a little before the last of them can be in, since a sleep may
    // overrun; a byte not in yet is then waited for as it arrives.
    if (!HasDevice())
        return;
    const std::size_t needed = decoder_.BytesToComplete();
    if (needed > 1) {
        const Clock::time_point due
            = arrived + ByteTime() * static_cast<long>(needed) - ByteTime() / 4;
        std::this_thread::sleep_until(std::min(due, deadline));
    }
    WaitForBytes(0);
}

std::chrono::nanoseconds SerialLink::ByteTime() const
{
    // Ten bit times: start bit, 8 data bits, stop bit.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(baud_, 1));
}

} // namespace wsp32
