#include "device_probe.h"

#include "wsp32.h"

#if defined(Q_OS_UNIX) || defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#define WSP32_POSIX_PROBE 1
#else
#include <QSerialPort>
#include <QString>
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
    // Elsewhere the serial port class is the portable way to ask.
    QSerialPort port;
    port.setPortName(QString::fromStdString(device));
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return WSP32_PORT_OPENABLE;
    }
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return WSP32_PORT_ABSENT;
    case QSerialPort::PermissionError:
        // Windows reports a port in use by another program as denied access.
        return WSP32_PORT_BUSY;
    case QSerialPort::OpenError:
        return WSP32_PORT_BUSY;
    default:
        return WSP32_PORT_FAILED;
    }
#endif
}

} // namespace wsp32
