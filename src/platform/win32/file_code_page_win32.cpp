// The system's ANSI code page, which decides the single-byte encoding of text
// files that are not UTF-8.
#include "platform/contract/home_files.h"
#include "platform/text/ansi_code_pages.h"
#include "platform/win32/native_win32.h"

namespace platform {

unsigned home::SystemAnsiCodePage() { return GetACP(); }

unsigned home::SystemTextCodePage() { return GetACP(); }

}  // namespace platform
