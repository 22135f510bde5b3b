/*
 * Turns stop signals into a flag that StopRequested reads and ResetStopRequest clears. The handler
 * only stores into a sig_atomic_t.
 */
#include "stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace veltar::recorder {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void NoteStop(int)
{
    stopRequested = 1;
}

} // namespace

void InstallStopSignals()
{
#ifdef _WIN32
    std::signal(SIGINT, NoteStop);
    std::signal(SIGTERM, NoteStop);
#else
    struct sigaction action = {};
    // sa_flags stays zero, so there is no SA_RESTART: a blocking call interrupted by a stop
    // returns with EINTR.
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool StopRequested()
{
    return stopRequested != 0;
}

void ResetStopRequest()
{
    stopRequested = 0;
}

} // namespace veltar::recorder
