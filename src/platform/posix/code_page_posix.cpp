// POSIX systems keep no ANSI code page: text that is not UTF-8 is read as
// Windows-1252, the page of the files that such text most often comes from.
#include "platform/contract/home_files.h"
#include "platform/text/ansi_code_pages.h"

namespace platform {

unsigned home::SystemAnsiCodePage() { return 1252; }

// New text is written as the rest of the system's text is: in UTF-8.
unsigned home::SystemTextCodePage() { return 65001; }

}  // namespace platform
