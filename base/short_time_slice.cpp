#include "short_time_slice.h"

#if defined(__linux__)
#include <cerrno>
#include <cstdint>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace veltar {

#if defined(__linux__) && defined(SYS_sched_setattr)
namespace {

// The kernel's struct sched_attr (linux/sched/types.h), which the C library
// does not declare.
struct SchedulingAttributes
{
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = SCHED_OTHER;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // for the normal policy: the slice wanted, ns
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

// The shortest slice the scheduler grants: 0.1 ms.
constexpr std::uint64_t SliceNs = 100'000;

} // namespace

void RequestShortTimeSlice()
{
    // Only for the normal policy, keeping the nice value the program was
    // started with (the call sets it too).
    if (sched_getscheduler(0) != SCHED_OTHER)
        return;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return;
    SchedulingAttributes attributes;
    attributes.nice = nice;
    attributes.runtime = SliceNs;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}
#else
void RequestShortTimeSlice()
{ }
#endif

} // namespace veltar
