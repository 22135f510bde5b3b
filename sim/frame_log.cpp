/*
 * Formats one received frame as a log line: command, length, hex payload, and the address only
 * when it is not 0.
 */
#include "frame_log.h"

namespace veltar::sim {

std::string FrameLogLine(const wsp32::Frame &frame)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string line
        = "cmd=" + std::to_string(frame.cmd) + " len=" + std::to_string(frame.len) + " data=";
    bool first = true;
    for (const std::uint8_t byte : frame.Payload()) {
        if (!first)
            line += ' ';
        first = false;
        // The high nibble and then the low one give two upper-case digits, so 0x3A appends "3A".
        line += hex[byte >> 4U];
        line += hex[byte & 0x0FU];
    }
    if (frame.addr != 0)
        line += " addr=" + std::to_string(frame.addr);
    return line;
}

} // namespace veltar::sim
