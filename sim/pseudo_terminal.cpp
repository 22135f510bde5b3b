/*
 * Creates a raw-mode pseudo-terminal pair and tears it down. Open first drops any pair already
 * held, then gets a master, grants and unlocks it, and opens the slave by its name. It sets the
 * slave raw and makes master reads non-blocking. Only after every step succeeds does it store the
 * descriptors and path. Close releases both descriptors and forgets the path.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace veltar::sim {

bool PseudoTerminalAvailable()
{
    PseudoTerminal probe;
    return probe.Open().Ok();
}

Result<void> PseudoTerminal::Open()
{
    // Closing first means a second Open replaces the old pair instead of leaking its descriptors.
    Close();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return Fail(std::string("posix_openpt: ") + std::strerror(errno));
    const char *name = nullptr;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0
        || (name = ::ptsname(master)) == nullptr) {
        // The message is taken before close, which can change errno.
        const std::string reason = std::strerror(errno);
        ::close(master);
        return Fail("pseudo-terminal set-up: " + reason);
    }
    const std::string path = name;
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        const std::string reason = std::strerror(errno);
        ::close(master);
        return Fail("open " + path + ": " + reason);
    }
    termios tio {};
    // If the attributes cannot be read, the slave keeps its default line settings and Open still
    // succeeds.
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slave_ = slave;
    slavePath_ = path;
    return {};
}

void PseudoTerminal::Close()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = -1;
    master_ = -1;
    slavePath_.clear();
}

} // namespace veltar::sim
