// The text line that the simulator logs for each frame it receives:
//   cmd=4 len=3 data=00 03 03
// command and length in decimal, the payload as two-digit upper-case hex
// bytes separated by single spaces ("data=" with nothing after it for an
// empty payload). A frame addressed to another unit than 0 gets " addr=N"
// appended, N in decimal.
#pragma once

#include "frame_codec.h"

#include <string>

namespace veltar::sim {

std::string FrameLogLine(const wsp32::Frame &frame);

} // namespace veltar::sim
