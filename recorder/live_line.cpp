#include "live_line.h"

#ifdef _WIN32
#include <io.h>
#define VELTAR_ISATTY _isatty
#define VELTAR_FILENO _fileno
#else
#include <unistd.h>
#define VELTAR_ISATTY isatty
#define VELTAR_FILENO fileno
#endif

namespace veltar::recorder {

LiveLine::LiveLine(std::FILE *stream, bool enabled)
    : stream_(stream)
    , enabled_(enabled && VELTAR_ISATTY(VELTAR_FILENO(stream)) != 0)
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
