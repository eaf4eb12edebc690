/*
 * Handles the Exit command by asking the form to close itself.
 */
#include "app/form1.h"

void TForm1::Exit1Click(TObject* Sender) { Close(); }
