#include "doctest.h"

#include <string>

#include "platform/interface/exceptions.h"
#include "platform/files/windows_error_codes.h"

// What the error box says for each Windows error that a change of drive or
// folder, or an open or save, can meet.
TEST_CASE("windowsErrorsReadAsTheTableSays") {
    struct Row {
        const char* what;
        unsigned long windowsError;
        int code;
        const char* text;
    };
    const Row rows[] = {
        {"2 file not found", 2, 2, "File not found"},
        {"3 path not found", 3, 3, "Invalid filename"},
        {"4 too many open files", 4, 4, "Too many open files"},
        {"5 access denied", 5, 5, "File access denied"},
        {"15 invalid drive", 15, 15, "I/O error 15"},
        {"21 drive not ready", 21, 21, "I/O error 21"},
        {"32 sharing violation", 32, 32, "I/O error 32"},
        {"39 handle disk full", 39, 101, "Disk full"},
        {"112 disk full", 112, 101, "Disk full"},
        {"123 invalid name", 123, 3, "Invalid filename"},
        {"161 bad path name", 161, 3, "Invalid filename"},
        {"206 name too long", 206, 3, "Invalid filename"},
        {"267 not a folder", 267, 3, "Invalid filename"},
        {"1005 unrecognised volume", 1005, 1005, "I/O error 1005"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        const int mapped = platform::InOutErrorCodeFromWindowsError(row.windowsError);
        CHECK(mapped == row.code);
        CHECK(EInOutError(mapped).Message() == row.text);
    }
}
