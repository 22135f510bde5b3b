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
    // A reply comes at the line's rate, so no frame can be complete before
    // the bytes it still needs have had their time on the line: the wait
    // sleeps through that time instead of waking for each byte, and looks
    // for bytes as they come only once a frame could be complete with the
    // next one.
    const Clock::time_point deadline
        = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    // Nothing of the reply can be in before its time on the line: no read
    // before then.
    if (replyDue_ && decoder_.Buffered() == 0)
        std::this_thread::sleep_until(std::min(*replyDue_, deadline));
    for (;;) {
        if (!HasDevice())
            return std::nullopt;
        if (auto frame = DecodeBuffered())
            return frame;
        const Clock::time_point now = Clock::now();
        if (now >= deadline || !HasDevice())
            return std::nullopt;
        const Clock::time_point due = std::min(EarliestFrameEnd(now), deadline);
        if (due > now) {
            std::this_thread::sleep_until(due);
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        WaitForBytes(static_cast<int>(left.count()));
    }
}

void SerialLink::NoteRequestSent(std::uint8_t cmd, std::size_t size)
{
    replySize_ = ReplySize(cmd);
    replyDue_ = Clock::now() + ByteTime() * static_cast<long>(size + replySize_);
}

SerialLink::Clock::time_point SerialLink::EarliestFrameEnd(Clock::time_point now) const
{
    if (replyDue_ && decoder_.Buffered() == 0)
        return *replyDue_;
    // The last byte taken may have come just now, or the next one may be on
    // the line already: the bytes after that one take a byte time each.
    return now + ByteTime() * static_cast<long>(decoder_.BytesToComplete() - 1);
}

std::chrono::nanoseconds SerialLink::ByteTime() const
{
    // Ten bit times: start bit, 8 data bits, stop bit.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(baud_, 1));
}

} // namespace wsp32
