// WakePipe on Windows: an anonymous pipe of the C runtime. A wake-up writes a
// byte only while the pipe is empty, and the drain reads only what is there,
// so that neither side blocks although the runtime's pipes cannot be made
// non-blocking.
#include "wake_pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace veltar::publish {

namespace {

// Bytes waiting in the pipe whose read end is `fd`; 0 when unknown.
unsigned long Waiting(int fd)
{
    DWORD available = 0;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
        return 0;
    return available;
}

} // namespace

WakePipe::WakePipe()
{
    int ends[2] = {-1, -1};
    if (::_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) == 0) {
        read_ = ends[0];
        write_ = ends[1];
    }
}

WakePipe::~WakePipe()
{
    if (read_ >= 0)
        ::_close(read_);
    if (write_ >= 0)
        ::_close(write_);
}

void WakePipe::Wake()
{
    // A byte already there is a wake-up; nothing is lost by not adding one.
    if (write_ < 0 || Waiting(read_) > 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const int written = ::_write(write_, &byte, 1);
}

void WakePipe::Drain()
{
    char bytes[256];
    for (unsigned long left = Waiting(read_); left > 0; left = Waiting(read_)) {
        const unsigned int chunk
            = left < sizeof bytes ? static_cast<unsigned int>(left) : sizeof bytes;
        if (::_read(read_, bytes, chunk) <= 0)
            return;
    }
}

} // namespace veltar::publish
