// The short time slice the recorder and the simulator ask for: granted where
// the kernel knows it, and the nice value the program was started with kept.
#include "short_time_slice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// The calling thread's slice from the scheduler's account, ns; none where
// the kernel does not report one.
std::optional<long long> ThreadSliceNs()
{
    std::ifstream sched("/proc/thread-self/sched");
    for (std::string line; std::getline(sched, line);) {
        if (line.rfind("se.slice", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    }
    return std::nullopt;
}

TEST(ShortTimeSlice, IsGrantedAndKeepsTheNiceValue)
{
    // On a thread of its own: the slice and the nice value are per thread.
    std::optional<long long> before, after;
    int nice = -100;
    std::thread([&] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 5), 0);
        before = ThreadSliceNs();
        veltar::RequestShortTimeSlice();
        after = ThreadSliceNs();
        errno = 0;
        nice = getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(nice, 5);
    if (!before || !after)
        GTEST_SKIP() << "this kernel reports no slice";
    EXPECT_LE(*after, *before);
    EXPECT_EQ(*after, 100'000);
}

} // namespace
