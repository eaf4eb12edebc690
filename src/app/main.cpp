#include "app/form1.h"
#include "platform/interface/forms.h"

int main() {
    return platform::RunProgram([] {
        Application->Initialize();
        Application->SetTitle("Kelvra v.0.9.1b \xC2\xA9 2026 The Kelvra developers ");
        Application->CreateForm(Form1);
        Application->Run();
    });
}
