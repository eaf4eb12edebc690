#include "support/form1_probe.h"

#include "platform/interface/forms.h"

void TForm1Probe::EnsureApplication() {
    if (!Application) {
        new TApplication();
        Application->SetTitle("Kelvra test ");
    }
}

std::unique_ptr<TForm1> TForm1Probe::CreateForm() {
    EnsureApplication();
    auto form = std::make_unique<TForm1>(Application);
    // The global only borrows the form; the caller owns it through the returned pointer.
    Form1 = form.get();
    return form;
}

const std::string& TForm1Probe::CurrentFile(const TForm1& form) { return form.CurrentFile; }

bool TForm1Probe::Modified(const TForm1& form) { return form.Modified; }
