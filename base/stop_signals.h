// The stop signals of the three programs: SIGINT, SIGTERM and SIGHUP (where
// there is one). The handler does nothing but write one byte into a pipe; the
// program watches the pipe's other end where it waits anyway (the window's
// event loop, the recorder's sleep between ticks, the simulator's main
// thread) and closes as it would at its operator's request. Once a stop has
// arrived, a second stop signal ends the process at once, by the signal's
// default action: a close that hangs can always be cut short.
//
// On Windows the stops are the console's control events (Ctrl+C, Ctrl+Break,
// the console closed, shutdown) and there is no pipe: WatchFd() is -1 and the
// waits wait on an event.
#pragma once

#include <chrono>

namespace veltar {

class StopSignals
{
public:
    // Installs the handler (again: a stop taken before is forgotten) and
    // ignores SIGPIPE (POSIX), so that a closed pipe on standard output becomes a
    // failed write instead of a kill. False when no pipe could be made; the
    // signals then keep their default action.
    static bool Install();
    // Gives the three signals their default action back.
    static void Restore();
    // The end of the pipe that becomes readable when a stop signal arrives;
    // -1 when there is none.
    static int WatchFd();
    // True once a stop signal has arrived since Install. Called on one
    // thread.
    static bool Requested();
    // Waits until a stop signal arrives (true) or `ms` milliseconds pass
    // (false); forever when `ms` is negative.
    static bool Wait(long ms);
    // Waits until a stop signal arrives (true) or the clock reaches
    // `deadline` (false), to the microsecond.
    static bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    // How the platform's own wait for a stop ended.
    enum class Waited {
        Woken, // a stop arrived or the time passed
        NothingToWaitOn, // not installed: the caller sleeps instead
        Failed, // the wait itself failed
    };
    // Waits at most `ms` milliseconds for a stop through the platform's wait.
    static Waited WaitAtMost(long long ms);
};

} // namespace veltar
