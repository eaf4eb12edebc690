// Options > Word wrap: the check mark leads and the editor follows it.
#include "app/form1.h"

void TForm1::WordWrap1Click(TObject* Sender) {
    WordWrap1->SetChecked(!WordWrap1->Checked());
    RichEdit1->SetWordWrap(WordWrap1->Checked());
}
