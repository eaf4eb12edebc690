#pragma once
// Builds the real main window for a test and reads its document state.
#include <memory>
#include <string>

#include "app/form1.h"

class TForm1Probe {
public:
    // The application object that every test's forms belong to.
    static void EnsureApplication();
    // A new Form1 built from its real definition, shown as at start-up.
    static std::unique_ptr<TForm1> CreateForm();

    static const std::string& CurrentFile(const TForm1& form);
    static bool Modified(const TForm1& form);
};
