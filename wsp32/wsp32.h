/*
 * wsp32: the serial frame library of the VELTAR-2T front end.
 *
 * Six calls carry the whole link to the unit: one port open at a time, one
 * request frame out and one reply frame back per exchange. A seventh,
 * PortStateCOM, tells why a port cannot be opened, for the operator. The wire format
 * (start bytes, header, CRC-16/MODBUS) and the mapping of "COMn" names to
 * devices are this library's own business; callers see only the calls below.
 *
 * Port names are "COM" followed by 1 to 255 in decimal, without leading
 * zeros. Every other form is refused by every call.
 *
 * All calls are made from one thread. None of them raises or aborts.
 */
#ifndef WSP32_H
#define WSP32_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#if defined(WSP32_BUILDING)
#define WSP32_API __declspec(dllexport)
#else
#define WSP32_API __declspec(dllimport)
#endif
#else
#define WSP32_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * True when the device behind `name` can be opened now. The open port is
 * answered for without a second open and keeps working; any other device is
 * opened without touching its line settings and closed again.
 * False for a malformed name, a missing device or one in use elsewhere.
 */
WSP32_API bool AccessCOM(const char *name);

/*
 * What PortStateCOM answers.
 */
enum {
    WSP32_PORT_OPENABLE = 0, /* AccessCOM(name) is true */
    WSP32_PORT_ABSENT = 1, /* a malformed name, no such device, or a port directory
                              entry whose device is missing */
    WSP32_PORT_BUSY = 2, /* held for exclusive use by another program */
    WSP32_PORT_DENIED = 3, /* this user may not open the device */
    WSP32_PORT_FAILED = 4 /* the device exists but cannot be opened for another reason */
};

/*
 * Why the device behind `name` can or cannot be opened now: one of the
 * WSP32_PORT_ values above, WSP32_PORT_OPENABLE exactly when AccessCOM(name)
 * would be true. Found as AccessCOM finds it, changing nothing on the device
 * or on the open port.
 */
WSP32_API int PortStateCOM(const char *name);

/*
 * Opens `name` for exclusive use at `baud`, 8N1, no flow control, raw.
 * Closes the port that was open before, if any. True: the port is open and
 * every later call acts on it. False: no port is open.
 */
WSP32_API bool OpenCOM(const char *name, int baud);

/*
 * Closes the open port; harmless when none is open. Nothing reopens the port
 * afterwards. Always true.
 */
WSP32_API bool CloseCOM(void);

/*
 * Discards everything received and not yet read and everything still waiting
 * to be sent. When the device behind the open port vanished earlier and has
 * come back under the same name, it is reopened first. True when a port is
 * open afterwards.
 */
WSP32_API bool PurgeCOM(void);

/*
 * Discards unread input, then sends one request frame to `addr` with command
 * `cmd` carrying the first `len` bytes of `data`, and returns once the frame
 * has been handed to the port. Reopens a vanished device as PurgeCOM does.
 * False when no port is open, `len` is above 15, `data` is null with a
 * non-zero `len`, or the write fails.
 */
WSP32_API bool TxFrame(
    unsigned char addr, unsigned char cmd, unsigned char len, const unsigned char *data);

/*
 * Waits up to `wait` milliseconds, counted from the call, for one valid reply
 * frame and returns as soon as its last byte has arrived. True: `*h1` holds
 * the reply's address, `*h2` its command, `*h3` its payload length, and the
 * payload stands in `data[0]` onward; at most 16 bytes are ever written to
 * `data`. False (no port, a device that vanished, which fails at once, time
 * out, only invalid frames, a null pointer): `*h1`, `*h2`, `*h3` and `data`
 * are left exactly as they were.
 */
WSP32_API bool RxFrame(
    int wait, unsigned char *h1, unsigned char *h2, unsigned char *h3, unsigned char *data);

#ifdef __cplusplus
}
#endif

#endif /* WSP32_H */
