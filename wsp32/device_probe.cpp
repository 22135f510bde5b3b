#include "device_probe.h"

#include "wsp32.h"

#if defined(Q_OS_UNIX) || defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#define WSP32_POSIX_PROBE 1
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace wsp32 {

#if defined(WSP32_POSIX_PROBE)
namespace {

int StateOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return WSP32_PORT_ABSENT;
    case EACCES:
    case EPERM:
    case EROFS:
        return WSP32_PORT_DENIED;
    case EBUSY:
        return WSP32_PORT_BUSY;
    default:
        return WSP32_PORT_FAILED;
    }
}

// Whether another program holds the terminal for exclusive use, which a
// privileged open passes by.
bool HeldExclusively([[maybe_unused]] int fd)
{
#if defined(TIOCGEXCL)
    int exclusive = 0;
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
    return false;
#endif
}

} // namespace
#endif

int ProbeDevice(const std::string &device)
{
#if defined(WSP32_POSIX_PROBE)
    // Non-blocking: a modem line without carrier must not hold the caller.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return StateOfOpenError(errno);
    const bool held = HeldExclusively(fd);
    ::close(fd);
    return held ? WSP32_PORT_BUSY : WSP32_PORT_OPENABLE;
#else
    // Exclusive, as every serial port is opened on Windows; no setting is
    // read or changed.
    const HANDLE handle = ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return WSP32_PORT_OPENABLE;
    }
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return WSP32_PORT_ABSENT;
    case ERROR_ACCESS_DENIED:
        // Windows reports a port in use by another program as denied access.
    case ERROR_SHARING_VIOLATION:
        return WSP32_PORT_BUSY;
    default:
        return WSP32_PORT_FAILED;
    }
#endif
}

} // namespace wsp32
