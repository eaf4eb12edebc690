// The document state: the change notification, the save prompt and the status line.
#include "app/form1.h"

void TForm1::RichEdit1Change(TObject* Sender) { Modified = true; }

bool TForm1::SaveChangesFirst() {
    if (!Modified) return true;
    MessageBeep(0);
    if (MessageDlg("Do you want to save the current file?", TMsgDlgType::mtWarning,
                   TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 0) != mrYes)
        return true;
    // Asked to save an untitled document, the user is asked for its name rather
    // than losing the text; cancelling that ends the command.
    if (CurrentFile.empty()) SaveAs1Click(this);
    else Save1Click(this);
    return !Modified;
}

void TForm1::ShowCurrentFile() { StatusBar1->SetSimpleText(CurrentFile.empty() ? "Untitled" : CurrentFile); }
