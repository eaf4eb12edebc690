// The processors a process may run on: its affinity mask, rather than the
// machine's count.
#include <windows.h>

#include "platform/contract/home_files.h"

namespace platform {

unsigned home::UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    unsigned count = 0;
    for (; process; process &= process - 1) ++count;
    return count;
}

}  // namespace platform
