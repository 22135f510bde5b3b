// Whether a device can be opened now, found without changing anything on it:
// the line settings belong to the device, not to one descriptor, so a probe
// must never configure it.
#pragma once

#include <string>

namespace wsp32 {

// Opens `device` without configuring it and closes it again, and tells what
// stood in the way: one of the WSP32_PORT_ values of wsp32.h. A device held
// for exclusive use by another program counts as busy even where this
// process could open it all the same (the superuser can).
int ProbeDevice(const std::string &device);

} // namespace wsp32
