// Asks a serial driver to hand over received bytes at once. A USB serial
// adapter otherwise holds them for its latency timer (often 16 ms), which
// would double the time of every exchange. Best effort: where the driver or
// the system has no such mode, nothing happens.
#pragma once

#include <cstdint>

namespace wsp32 {

void RequestLowLatency(std::intptr_t handle);

} // namespace wsp32
