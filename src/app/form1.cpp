#include "app/form1.h"

#include "platform/interface/resources.h"

extern const platform::ResourceTable kelvra_resources;

// Null until main passes it to Application->CreateForm.
TForm1* Form1 = nullptr;

namespace {
// The program's resources are part of the program: registered before any form reads them.
const bool resourcesRegistered = (platform::RegisterResources(kelvra_resources), true);
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    (void)resourcesRegistered;
    // The component fields start as null pointers, so nothing placed before this call may use
    // them.
    ReadDefinition("TForm1", "FORM1", Published());
}

// Each string repeats the spelling of its member. A new component or handler needs both its
// declaration in the class and a line here, and renaming one means changing both.
platform::PublishedTable TForm1::Published() {
    platform::PublishedTable published;
    published.Field("MainMenu1", MainMenu1);
    published.Field("menufile", menufile);
    published.Field("OpenDialog1", OpenDialog1);
    published.Field("SaveDialog1", SaveDialog1);
    published.Field("Open1", Open1);
    published.Field("New1", New1);
    published.Field("Exit1", Exit1);
    published.Field("Save1", Save1);
    published.Field("SaveAs1", SaveAs1);
    published.Field("Print1", Print1);
    published.Field("Edit1", Edit1);
    published.Field("Cut1", Cut1);
    published.Field("Copy1", Copy1);
    published.Field("Paste1", Paste1);
    published.Field("Clear1", Clear1);
    published.Field("RichEdit1", RichEdit1);
    published.Field("FontDialog1", FontDialog1);
    published.Field("Font1", Font1);
    published.Field("StatusBar1", StatusBar1);
    published.Field("options", options);
    published.Field("WordWrap1", WordWrap1);
    published.Field("Panel2", Panel2);
    published.Field("DirectoryListBox1", DirectoryListBox1);
    published.Field("DriveComboBox1", DriveComboBox1);
    published.Field("Label1", Label1);
    published.Field("FileListBox1", FileListBox1);
    published.Field("FilterComboBox1", FilterComboBox1);

    // Binds a member function to this form, giving a callable that takes only the sender. It
    // captures the bare this pointer, so the callable must not be invoked after the form is gone.
    auto notify = [this](void (TForm1::*handler)(TObject*)) -> TNotifyEvent {
        return [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    };
    published.Method("RichEdit1Change", notify(&TForm1::RichEdit1Change));
    published.Method("Exit1Click", notify(&TForm1::Exit1Click));
    published.Method("Open1Click", notify(&TForm1::Open1Click));
    published.Method("Save1Click", notify(&TForm1::Save1Click));
    published.Method("SaveAs1Click", notify(&TForm1::SaveAs1Click));
    published.Method("New1Click", notify(&TForm1::New1Click));
    published.Method("Print1Click", notify(&TForm1::Print1Click));
    published.Method("Cut1Click", notify(&TForm1::Cut1Click));
    published.Method("Copy1Click", notify(&TForm1::Copy1Click));
    published.Method("Paste1Click", notify(&TForm1::Paste1Click));
    published.Method("Clear1Click", notify(&TForm1::Clear1Click));
    published.Method("FileListBox1DblClick", notify(&TForm1::FileListBox1DblClick));
    published.Method("Font1Click", notify(&TForm1::Font1Click));
    // Apply also carries a window value, so notify, which passes a sender alone, cannot wrap it.
    published.Method("FontDialog1Apply", TFDApplyEvent([this](TObject* Sender, std::intptr_t Wnd) {
                         FontDialog1Apply(Sender, Wnd);
                     }));
    published.Method("WordWrap1Click", notify(&TForm1::WordWrap1Click));
    return published;
}
