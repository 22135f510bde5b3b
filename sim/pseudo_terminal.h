// A pseudo-terminal in raw mode: the simulator holds the master side, the
// program under test opens the slave side as its serial device.
#pragma once

#include "result.h"

#include <string>

namespace veltar::sim {

// True when this system can create a pseudo-terminal now.
bool PseudoTerminalAvailable();

class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal() { Close(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Creates the pair; fails when the system gives none.
    Result<void> Open();
    // Closes both sides: whoever has the slave open sees a hang-up.
    void Close();

    bool IsOpen() const { return master_ >= 0; }
    int MasterFd() const { return master_; }
    const std::string &SlavePath() const { return slavePath_; }

private:
    int master_ = -1;
    // Kept open so that the master never reads as hung up while no client
    // has the slave open.
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace veltar::sim
