#pragma once
// Printing of plain text on the system's default printer through GDI.
#include <string>
#include <string_view>

#include "platform/interface/comctrls.h"
#include "platform/interface/graphics.h"
#include "platform/text/text_store.h"

namespace win32platform {

// Prints `text` (UTF-8; lines end in CR LF, a lone LF also ends one) as one job,
// taking its lines one at a time so that a long text is never copied whole,
// on the default printer, the job named `title` (which may be empty). The font
// keeps its size in points at the printer's resolution; each page uses the
// printable area; a line wider than the page wraps after a blank, or anywhere
// when one word is wider than the page, and each printed line sits at the
// given alignment. An empty text prints one blank page, and empty lines at the
// end start no page of their own. Between pages the program's pending messages
// are handled.
//
// Throws EPrinter before anything is printed when there is no default printer
// (platform::kNoDefaultPrinterText) or it cannot be used
// (platform::kPrinterNotValidText), and with platform::kPrintingInProgressText
// when a print is started while one is at work.
void PrintPlainText(const platform::TextSnapshot& text, const TFont& font, const std::string& title,
                    TAlignment alignment = TAlignment::taLeftJustify);
// The same for a text in one string.
void PrintPlainText(std::string_view text, const TFont& font, const std::string& title,
                    TAlignment alignment = TAlignment::taLeftJustify);

bool PrintingInProgress();

}  // namespace win32platform
