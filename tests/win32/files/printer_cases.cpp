// Printing on the default printer through GDI, under Wine with the private
// print spooler of the tests behind it (see run-files-suite).
#include <doctest.h>

#include <string>

#include "files_suite_support.h"
#include "platform/interface/exceptions.h"
#include "platform/win32/printer_win32.h"

// Each case needs the printers that run-files-suite set up for it, and is
// skipped in a run that has none of them.
TEST_CASE("printing sends one job to the default printer, the text in the chosen font" *
          doctest::skip(files_suite::Environment("KELVRA_PRINT_CHECKED").empty())) {
    TFont font;
    font.Name = "Tahoma";
    font.Height = -16;
    std::string text = "First line of the printout\r\n\r\n\tTabbed line\r\n";
    // Enough lines for a second page.
    for (int i = 0; i < 120; ++i) text += "Line " + std::to_string(i) + " of a long document\r\n";
    text += "Last line";
    win32platform::PrintPlainText(text, font, "Z:\\tmp\\printed document.txt", TAlignment::taCenter);
    CHECK_FALSE(win32platform::PrintingInProgress());
    // run-files-suite reads what the spooler made of the job.
}

TEST_CASE("without a default printer, printing fails with the printer error before any job" *
          doctest::skip(files_suite::Environment("KELVRA_NO_PRINTER").empty())) {
    TFont font;
    try {
        win32platform::PrintPlainText("text", font, "x.txt");
        FAIL("printing without a printer reported success");
    } catch (const EPrinter& error) {
        CHECK(error.Message() == "There is no default printer currently selected");
    }
}

TEST_CASE("a printer that refuses jobs fails the print with the printer error") {
    if (files_suite::Environment("KELVRA_PRINTER_REFUSING").empty()) {
        MESSAGE("skipped: this run's printer takes jobs");
        return;
    }
    TFont font;
    try {
        win32platform::PrintPlainText("refused text", font, "refused.txt");
        FAIL("a refused job was taken for printed");
    } catch (const EPrinter& error) {
        CHECK(error.Message() == "Printer selected is not valid");
    }
    CHECK_FALSE(win32platform::PrintingInProgress());
    // run-files-suite checks that the spooler finished no job of it.
}
