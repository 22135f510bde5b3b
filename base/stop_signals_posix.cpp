#include "stop_signals.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <initializer_list>

#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace veltar {

namespace {

int pipeFds[2] = {-1, -1};
bool stopTaken = false; // a byte was read from the pipe since Install

extern "C" void NoteStop(int)
{
    // Only write(), which is async-signal-safe; errno is the interrupted
    // code's and is given back. A full pipe already holds a stop.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

bool MakePipe()
{
    if (pipeFds[0] >= 0)
        return true;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    pipeFds[0] = fds[0];
    pipeFds[1] = fds[1];
    return true;
}

// Takes every byte the pipe holds; true when there was one.
bool Drain()
{
    bool any = false;
    char bytes[64];
    for (ssize_t n; (n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0;)
        any = true;
    return any;
}

void SetAction(int signal, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

bool StopSignals::Install()
{
    if (!MakePipe())
        return false;
    Drain();
    stopTaken = false;
    // SA_RESETHAND: the handler runs once per signal number, and that signal's
    // next arrival takes its default action; Requested() does the same for
    // the other two once a stop is seen.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        SetAction(signal, NoteStop, static_cast<int>(SA_RESETHAND | SA_RESTART));
    SetAction(SIGPIPE, SIG_IGN, 0);
    return true;
}

void StopSignals::Restore()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        SetAction(signal, SIG_DFL, 0);
}

int StopSignals::WatchFd()
{
    return pipeFds[0];
}

bool StopSignals::Requested()
{
    if (pipeFds[0] < 0)
        return false;
    if (!stopTaken && Drain()) {
        stopTaken = true;
        Restore();
    }
    return stopTaken;
}

StopSignals::Waited StopSignals::WaitAtMost(long long ms)
{
    if (pipeFds[0] < 0)
        return Waited::NothingToWaitOn;
    pollfd fd {pipeFds[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(ms)) < 0 && errno != EINTR)
        return Waited::Failed;
    return Waited::Woken;
}

bool StopSignals::Wait(long ms)
{
    if (ms >= 0)
        return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    while (!Requested()) {
        pollfd fd {pipeFds[0], POLLIN, 0};
        if (pipeFds[0] < 0 || (::poll(&fd, 1, -1) < 0 && errno != EINTR))
            return false;
    }
    return true;
}

} // namespace veltar
