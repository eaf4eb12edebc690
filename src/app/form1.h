#pragma once
// Kelvra's main window. Its components come from the window definition
// form1.kfm; its handlers are defined by the subsystem that owns each command.
#include <string>

#include "platform/interface/comctrls.h"
#include "platform/interface/dialogs.h"
#include "platform/interface/extctrls.h"
#include "platform/interface/filectrl.h"
#include "platform/interface/font_dialog.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/interface/stdctrls.h"

class TForm1 : public TForm {
public:
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* menufile = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* New1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* SaveAs1 = nullptr;
    TMenuItem* Print1 = nullptr;
    TMenuItem* Edit1 = nullptr;
    TMenuItem* Cut1 = nullptr;
    TMenuItem* Copy1 = nullptr;
    TMenuItem* Paste1 = nullptr;
    TMenuItem* Clear1 = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TMenuItem* Font1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TMenuItem* options = nullptr;
    TMenuItem* WordWrap1 = nullptr;
    TPanel* Panel2 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;

    void RichEdit1Change(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void Open1Click(TObject* Sender);
    void Save1Click(TObject* Sender);
    void SaveAs1Click(TObject* Sender);
    void New1Click(TObject* Sender);
    void Print1Click(TObject* Sender);
    void Cut1Click(TObject* Sender);
    void Copy1Click(TObject* Sender);
    void Paste1Click(TObject* Sender);
    void Clear1Click(TObject* Sender);
    void FileListBox1DblClick(TObject* Sender);
    void Font1Click(TObject* Sender);
    void FontDialog1Apply(TObject* Sender, std::intptr_t Wnd);
    void WordWrap1Click(TObject* Sender);

    explicit TForm1(TComponent* Owner);

private:
    friend class TForm1Probe;  // lets the tests read the document state
    platform::PublishedTable Published();

    // Before New and opening from the list: offers to save a modified document.
    // False when the user asked to save but no save took place, so the command
    // must not go on.
    bool SaveChangesFirst();
    void ShowCurrentFile();

    // The document state: the file the text was last opened or saved under
    // (empty: untitled), and whether the editor changed it since.
    std::string CurrentFile;
    bool Modified = false;
};

extern TForm1* Form1;
