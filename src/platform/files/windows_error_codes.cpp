#include "platform/files/windows_error_codes.h"

namespace platform {

int InOutErrorCodeFromWindowsError(unsigned long windowsError) {
    // The numbers are Windows' own (winerror.h), written out so that this
    // file needs no Windows header.
    switch (windowsError) {
    case 123:  // ERROR_INVALID_NAME
    case 161:  // ERROR_BAD_PATHNAME
    case 206:  // ERROR_FILENAME_EXCED_RANGE
    case 267:  // ERROR_DIRECTORY: a file where a folder was named
        return 3;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
        return 101;
    default:
        return int(windowsError);
    }
}

}  // namespace platform
