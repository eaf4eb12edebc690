// The file commands: New, Open, Save, Save As and Print.
#include "app/form1.h"

void TForm1::New1Click(TObject* Sender) {
    if (!SaveChangesFirst()) return;
    RichEdit1->Lines()->Clear();
    CurrentFile.clear();
    ShowCurrentFile();
}

void TForm1::Open1Click(TObject* Sender) {
    if (!OpenDialog1->Execute()) return;
    RichEdit1->Lines()->LoadFromFile(OpenDialog1->FileName());
    CurrentFile = OpenDialog1->FileName();
    // Cleared after the load, because a change notification raised while loading would set it
    // again.
    Modified = false;
    ShowCurrentFile();
}

void TForm1::Save1Click(TObject* Sender) {
    // An untitled document is not written here; SaveChangesFirst sends that case to SaveAs1Click.
    if (CurrentFile.empty() || !Modified) return;
    RichEdit1->Lines()->SaveToFile(CurrentFile);
    Modified = false;
}

void TForm1::SaveAs1Click(TObject* Sender) {
    // Cancelling leaves Modified as it was, which is how SaveChangesFirst learns that no save took
    // place.
    if (!SaveDialog1->Execute()) return;
    RichEdit1->Lines()->SaveToFile(SaveDialog1->FileName());
    CurrentFile = SaveDialog1->FileName();
    Modified = false;
    ShowCurrentFile();
}

void TForm1::Print1Click(TObject* Sender) { RichEdit1->Print(CurrentFile); }
