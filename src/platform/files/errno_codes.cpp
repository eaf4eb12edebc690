// The C library's error numbers as the codes of EInOutError. Every system's C
// library names them alike, though not always with the same numbers, so one
// table by name serves all. On Windows only the C run-time reports through
// errno: the system's own calls report through GetLastError, whose codes are
// the class library's numbering already.
#include "platform/interface/exceptions.h"

#include <cerrno>

namespace platform {

int InOutErrorCodeFromErrno(int errorNumber) {
    // The codes of InOutErrorText's table carry the meanings that users know
    // from the messages; every other number keeps itself behind "I/O error".
    switch (errorNumber) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC: return 101;
#ifdef EDQUOT  // disk quotas: Windows' C run-time has none
    case EDQUOT: return 101;
#endif
    default: return errorNumber;
    }
}

}  // namespace platform
