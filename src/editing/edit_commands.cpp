// The Edit menu's clipboard commands and Clear, each one call on the editor.
#include "app/form1.h"

void TForm1::Cut1Click(TObject* Sender) { RichEdit1->CutToClipboard(); }

void TForm1::Copy1Click(TObject* Sender) { RichEdit1->CopyToClipboard(); }

void TForm1::Paste1Click(TObject* Sender) { RichEdit1->PasteFromClipboard(); }

// The whole document goes, whatever is selected; the file name stays.
void TForm1::Clear1Click(TObject* Sender) { RichEdit1->Clear(); }
