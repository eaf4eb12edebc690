// The processors a process may run on: its affinity, which taskset, cgroups
// and containers narrow, rather than the machine's count; and the precedence
// of a thread that works behind the window.
#include <algorithm>
#include <cerrno>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/contract/home_files.h"

namespace platform {

unsigned home::UsableProcessors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1;
}

void home::YieldThisThreadToTheWindow() {
#ifdef __linux__
    // Here a nice value is the calling thread's own, not the whole process's.
    // Ten more weighs about a tenth of the window's thread where both want to
    // run, and still has the processor to itself when the window is idle. It is
    // only ever raised, never past 19; a failure leaves the thread as it was,
    // which is only slower for the user.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, ::gettid());
    if (errno == 0 && nice < 19) (void)::setpriority(PRIO_PROCESS, ::gettid(), std::min(19, nice + 10));
#endif
}

}  // namespace platform
