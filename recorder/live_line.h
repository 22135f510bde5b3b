#pragma once

#include "duration_text.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace veltar::recorder {

// The one line the recorder keeps up to date on a terminal: rows so far,
// elapsed time, the last readings and the link state, rewritten in place at
// most a few times a second. Silent when the stream is not a terminal (a
// pipe or a file) or when told to be.
class LiveLine
{
public:
    LiveLine(std::FILE *stream, bool enabled);

    bool Enabled() const { return enabled_; }
    // Shows `text` unless the last update was less than 200 ms ago
    // (`force` shows it regardless).
    void Show(const std::string &text, bool force = false);
    // Removes the line, so that what follows starts on a clean line.
    void Clear();

private:
    std::FILE *stream_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_;
};

} // namespace veltar::recorder
