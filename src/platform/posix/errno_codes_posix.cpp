// The system's error numbers as the codes of EInOutError.
#include "platform/exceptions.h"

#include <cerrno>

namespace platform {

int InOutErrorCodeFromErrno(int posixErrno) {
    // The codes of InOutErrorText's table carry the meanings that users know
    // from the messages; every other errno keeps its own number behind
    // "I/O error".
    switch (posixErrno) {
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
    case ENOSPC:
    case EDQUOT: return 101;
    default: return posixErrno;
    }
}

}  // namespace platform
