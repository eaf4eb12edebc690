// Opening a document by double-clicking it in the file selector's file list.
#include "app/form1.h"

void TForm1::FileListBox1DblClick(TObject* Sender) {
    if (!SaveChangesFirst()) return;
    const std::string fileName = FileListBox1->FileName();
    RichEdit1->Lines()->LoadFromFile(fileName);
    CurrentFile = fileName;
    Modified = false;
    ShowCurrentFile();
}
