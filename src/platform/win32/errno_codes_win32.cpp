// The C run-time's error numbers on Windows as the codes of EInOutError, for
// the functions of the run-time that report through errno. The system's own
// calls report through GetLastError, whose codes are the class library's
// numbering already.
#include "platform/exceptions.h"

#include <cerrno>

namespace platform {

int InOutErrorCodeFromErrno(int runtimeErrno) {
    switch (runtimeErrno) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC: return 101;
    default: return runtimeErrno;
    }
}

}  // namespace platform
