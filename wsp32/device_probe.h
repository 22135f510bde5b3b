// Whether a device can be opened now, found without changing anything on it:
// the line settings belong to the device, not to one descriptor, so a probe
// must never configure it.
#pragma once

#include <string>

namespace wsp32 {

// Opens `device` without configuring it and closes it again; true when the
// open succeeded.
bool ProbeDevice(const std::string &device);

} // namespace wsp32
