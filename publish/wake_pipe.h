#pragma once

namespace veltar::publish {

// Wakes a thread that waits in poll(): one side writes a byte, the waiting
// side polls the read end and empties it. Neither side ever blocks on it.
class WakePipe
{
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe &) = delete;
    WakePipe &operator=(const WakePipe &) = delete;

    bool Ok() const { return read_ >= 0; }
    // The descriptor to poll for reading.
    int ReadEnd() const { return read_; }
    void Wake();
    // Empties the pipe after a wake-up.
    void Drain();

private:
    int read_ = -1;
    int write_ = -1;
};

} // namespace veltar::publish
