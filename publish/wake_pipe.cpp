#include "wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace veltar::publish {

WakePipe::WakePipe()
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        read_ = ends[0];
        write_ = ends[1];
    }
}

WakePipe::~WakePipe()
{
    if (read_ >= 0)
        ::close(read_);
    if (write_ >= 0)
        ::close(write_);
}

void WakePipe::Wake()
{
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost by not adding one.
    [[maybe_unused]] const ssize_t written = ::write(write_, &byte, 1);
}

void WakePipe::Drain()
{
    char bytes[256];
    while (::read(read_, bytes, sizeof bytes) > 0) { }
}

} // namespace veltar::publish
