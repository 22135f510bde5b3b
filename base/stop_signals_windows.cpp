// The stop signals on Windows: the console's control events (Ctrl+C,
// Ctrl+Break, the console window closed, the system shutting down). The
// handler runs on a thread of its own that the system starts; it sets an
// event that the waits below wait on. A second Ctrl+C or Ctrl+Break is passed
// on to the default handler, which ends the process at once.
#include "stop_signals.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace veltar {

namespace {

std::atomic<bool> stopArrived {false};
HANDLE stopEvent = nullptr; // manual reset; set once a stop has arrived

BOOL WINAPI NoteStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (stopArrived.exchange(true))
            return FALSE;
        ::SetEvent(stopEvent);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the process as soon as this returns: wait here
        // while the program closes as at its operator's request (it ends
        // the process itself, or the system does after its grace time).
        stopArrived = true;
        ::SetEvent(stopEvent);
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool StopSignals::Install()
{
    if (stopEvent == nullptr)
        stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent == nullptr)
        return false;
    ::SetConsoleCtrlHandler(NoteStop, FALSE);
    // A process started in a new process group ignores Ctrl+C until told
    // otherwise.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    stopArrived = false;
    ::ResetEvent(stopEvent);
    return ::SetConsoleCtrlHandler(NoteStop, TRUE) != 0;
}

void StopSignals::Restore()
{
    ::SetConsoleCtrlHandler(NoteStop, FALSE);
}

int StopSignals::WatchFd()
{
    return -1;
}

bool StopSignals::Requested()
{
    return stopArrived;
}

StopSignals::Waited StopSignals::WaitAtMost(long long ms)
{
    if (stopEvent == nullptr)
        return Waited::NothingToWaitOn;
    ::WaitForSingleObject(stopEvent, static_cast<DWORD>(ms));
    return Waited::Woken;
}

bool StopSignals::Wait(long ms)
{
    if (ms >= 0)
        return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    if (stopEvent == nullptr)
        return false;
    ::WaitForSingleObject(stopEvent, INFINITE);
    return Requested();
}

} // namespace veltar
