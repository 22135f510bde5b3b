/*
 * Waits for a stop signal or a deadline on either platform, looping over Requested() and the
 * platform's WaitAtMost() until one of them ends it.
 */
#include "stop_signals.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace veltar {

bool StopSignals::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        if (Requested())
            return true;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        // The platform's wait counts whole milliseconds: the last part is slept.
        const auto whole = std::chrono::floor<std::chrono::milliseconds>(left).count();
        // With 2.7 ms left, whole is 2: the platform waits 2 ms, and the next pass sleeps the last
        // 0.7 ms. The 2^30 cap keeps the count within the platform's int or DWORD.
        const Waited waited = whole == 0 ? Waited::NothingToWaitOn
                                         : WaitAtMost(std::min<long long>(whole, 1 << 30));
        if (waited == Waited::NothingToWaitOn)
            std::this_thread::sleep_until(deadline);
        else if (waited == Waited::Failed)
            return Requested();
    }
}

} // namespace veltar
