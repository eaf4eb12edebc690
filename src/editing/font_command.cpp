// Edit > Font: the font dialog opens on the editor's font, and the editor takes
// whatever the dialog holds at the end, so that Cancel after an Apply keeps
// the applied font.
#include "app/form1.h"

void TForm1::Font1Click(TObject* Sender) {
    FontDialog1->SetFont(RichEdit1->Font());
    FontDialog1->Execute();
    RichEdit1->SetFont(FontDialog1->Font());
}

void TForm1::FontDialog1Apply(TObject* Sender, std::intptr_t Wnd) { RichEdit1->SetFont(FontDialog1->Font()); }
