#include "device_probe.h"

#if defined(Q_OS_UNIX) || defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define WSP32_POSIX_PROBE 1
#else
#include <QSerialPort>
#include <QString>
#endif

namespace wsp32 {

bool ProbeDevice(const std::string &device)
{
#if defined(WSP32_POSIX_PROBE)
    // Non-blocking: a modem line without carrier must not hold the caller.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    // Elsewhere the serial port class is the portable way to ask.
    QSerialPort port;
    port.setPortName(QString::fromStdString(device));
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
#endif
}

} // namespace wsp32
