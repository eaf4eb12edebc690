// The processors a process may run on: its affinity, which taskset, cgroups
// and containers narrow, rather than the machine's count; and the precedence
// of a thread that works behind the window.
#include <algorithm>
#include <cerrno>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/contract/home_files.h"

namespace platform {

#ifdef __GLIBC__
namespace {
// The threads that read and measure a large file make and drop its blocks, of
// about a mebibyte each, by the thousand. The C library gives each thread an
// arena of its own, whose freed room the other threads never reuse, so memory
// would grow with the number of threads; one arena for all keeps the blocks'
// memory one pool. Their allocations are too few to contend for its lock.
const bool kOneArena = [] { return ::mallopt(M_ARENA_MAX, 1) == 1; }();
}  // namespace
#endif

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
