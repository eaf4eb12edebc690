// The processors a process may run on: its affinity, which taskset, cgroups
// and containers narrow, rather than the machine's count.
#include <sched.h>
#include <unistd.h>

#include "platform/contract/home_files.h"

namespace platform {

unsigned home::UsableProcessors() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1;
}

}  // namespace platform
