#pragma once
// Windows error codes (GetLastError) as the class library's input/output error
// codes. Kept apart from the Windows code so that the table is the same rule on
// every system and can be tested anywhere.
namespace platform {

// The codes of the error table that Windows already uses with the same meaning
// (2, 3, 4, 5) pass unchanged, and so does every code without an entry of its
// own (15 "I/O error 15" for a drive that does not exist, 21 for a drive that
// is not ready, 32 for a file in use). Names the system finds malformed or too
// long read as "Invalid filename", and a full disk as "Disk full", as they do
// for the errno values of POSIX systems.
int InOutErrorCodeFromWindowsError(unsigned long windowsError);

}  // namespace platform
