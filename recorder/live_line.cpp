#include "live_line.h"

#include "is_terminal.h"

namespace veltar::recorder {

LiveLine::LiveLine(std::FILE *stream, bool enabled)
    : stream_(stream)
    , enabled_(enabled && veltar::IsTerminal(stream))
{ }

void LiveLine::Show(const std::string &text, bool force)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && shown_ && now - last_ < std::chrono::milliseconds(200))
        return;
    last_ = now;
    shown_ = true;
    // Back to the start of the line, the text, and the rest of the old line erased.
    std::fprintf(stream_, "\r%s\x1b[K", text.c_str());
    std::fflush(stream_);
}

void LiveLine::Clear()
{
    if (!enabled_ || !shown_)
        return;
    std::fputs("\r\x1b[K", stream_);
    std::fflush(stream_);
    shown_ = false;
}

} // namespace veltar::recorder
