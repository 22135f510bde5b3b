/*
 * On Linux, reads the port's serial settings and sets the low-latency flag when it is unset; on
 * other systems the call does nothing.
 */
#include "low_latency.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace wsp32 {

void RequestLowLatency([[maybe_unused]] std::intptr_t handle)
{
#if defined(__linux__)
    const auto fd = static_cast<int>(handle);
    serial_struct serial {};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return;
    constexpr int lowLatency = ASYNC_LOW_LATENCY;
    // Already set: no write to the driver.
    if ((serial.flags & lowLatency) != 0)
        return;
    serial.flags |= lowLatency;
    ::ioctl(fd, TIOCSSERIAL, &serial);
#endif
}

} // namespace wsp32
