#pragma once

#include "frame_library.h"
#include "recorder_options.h"

#include <cstdio>
#include <iosfwd>
#include <string>

namespace veltar::recorder {

// Exit statuses of veltar-log.
inline constexpr int ExitStopped = 0; // stopped as asked: count, duration or signal
inline constexpr int ExitNoUnit = 1; // port not opened, no unit in time, rows not written
inline constexpr int ExitBadOption = 2;

// One recording from start to end: opens the port, writes the CSV and its
// sidecar, runs the poll cycle on absolute deadlines until told to stop, and
// leaves the figures and the chart. Messages go to `messages` (standard
// error); rows without --output go to `rowsOut` (standard output).
class RecorderSession
{
public:
    RecorderSession(const RecorderOptions &options, FrameLibrary &library, std::ostream &rowsOut,
        std::FILE *messages);

    // Runs to the end; the exit status.
    int Run();

    // After Run: ticks that overran their slot.
    long long Overruns() const { return overruns_; }

private:
    void Message(const std::string &text);

    const RecorderOptions &options_;
    FrameLibrary &library_;
    std::ostream &rowsOut_;
    std::FILE *messages_;
    long long overruns_ = 0;
};

} // namespace veltar::recorder
