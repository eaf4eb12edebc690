// The processors a process may run on: its affinity mask, rather than the
// machine's count; and the precedence of a thread that works behind the window.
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

void home::YieldThisThreadToTheWindow() {
    // A failure leaves the thread as it was, which is only slower for the user.
    (void)SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace platform
