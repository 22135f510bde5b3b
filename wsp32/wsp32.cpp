// The calls of the frame library over the one SerialLink.
#include "wsp32.h"

#include "device_probe.h"
#include "frame_codec.h"
#include "port_name.h"
#include "serial_link.h"

#include <algorithm>

namespace {

// The single link that every exported call shares, built on first use as a function-local static.
wsp32::SerialLink &Link()
{
    // Released at process exit: the program never closes the port itself.
    static wsp32::SerialLink link;
    return link;
}

} // namespace

extern "C" {

int PortStateCOM(const char *name)
{
    if (name == nullptr)
        return WSP32_PORT_ABSENT;
    const std::optional<std::string> device = wsp32::ResolvePortDevice(name);
    if (!device)
        return WSP32_PORT_ABSENT;
    // A device this process already holds and can use is reported openable without being probed.
    if (Link().IsUsableDevice(*device))
        return WSP32_PORT_OPENABLE;
    return wsp32::ProbeDevice(*device);
}

bool AccessCOM(const char *name)
{
    return PortStateCOM(name) == WSP32_PORT_OPENABLE;
}

bool OpenCOM(const char *name, int baud)
{
    // A null name closes any held port and fails, just as Open closes first and then fails for a
    // malformed name.
    if (name == nullptr) {
        Link().Close();
        return false;
    }
    return Link().Open(name, baud);
}

bool CloseCOM(void)
{
    Link().Close();
    return true;
}

bool PurgeCOM(void)
{
    return Link().Purge();
}

bool TxFrame(unsigned char addr, unsigned char cmd, unsigned char len, const unsigned char *data)
{
    // A nonzero length needs data; a zero length may pass null, which gives an empty span.
    if (len > wsp32::kMaxRequestPayload || (len > 0 && data == nullptr))
        return false;
    return Link().Send(addr, cmd, {data, len});
}

bool RxFrame(int wait, unsigned char *h1, unsigned char *h2, unsigned char *h3, unsigned char *data)
{
    if (h1 == nullptr || h2 == nullptr || h3 == nullptr || data == nullptr)
        return false;
    const std::optional<wsp32::Frame> frame = Link().Receive(wait);
    if (!frame)
        return false;
    *h1 = frame->addr;
    *h2 = frame->cmd;
    *h3 = frame->len;
    // Copies len bytes, so data must have room for kMaxReplyPayload (16) bytes to take the longest
    // reply.
    std::copy_n(
        frame->payload.begin(), std::min<std::size_t>(frame->len, wsp32::kMaxReplyPayload), data);
    return true;
}

} // extern "C"
