#pragma once
// The rich edit control in plain-text mode, and the status bar.
#include <memory>
#include <optional>
#include <string>

#include "platform/interface/controls.h"
#include "platform/text/text_files.h"

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TRichEdit;

namespace platform {
class OpenedTextFile;
class RepeatingTimer;
}  // namespace platform

// The editor's text seen as lines, for loading and saving whole files.
class TRichEditStrings {
public:
    explicit TRichEditStrings(TRichEdit& owner) : owner_(owner) {}
    // Replaces the whole text with the file's; EFOpenError when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Writes the whole text in the encoding of the file it was loaded from;
    // EFCreateError or EWriteError when that fails, in which case an existing
    // file is left as it was.
    void SaveToFile(const std::string& fileName);
    // Empties the text as a new document begins: the encoding of the file last
    // loaded goes too, and the next save writes UTF-8. TRichEdit::Clear empties
    // the text alone, and undo brings it back to be saved as it was loaded.
    void Clear();

private:
    TRichEdit& owner_;
};

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;

    TRichEditStrings* Lines() { return &lines_; }

    // The whole text, in UTF-8 with CR LF line breaks.
    std::string Text() const;
    void SetText(const std::string& text);
    // Empties the editor, whatever is selected.
    void Clear();

    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    bool PlainText() const { return plainText_; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    bool WantTabs() const { return wantTabs_; }
    TAlignment Alignment() const { return alignment_; }
    int MaxLength() const { return maxLength_; }

    // Prints the whole text on the default printer, the job named by title.
    void Print(const std::string& title);

    // Raised after every change of the text.
    TNotifyEvent OnChange;

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

protected:
    void FontChanged() override;

private:
    friend class TRichEditStrings;
    void ApplySettings();
    // A large file's text stays in the file (text_file_opening.h): the editor
    // shows its start at once and takes the rest as the scan finds it, on a
    // timer that also looks out for another program writing the file.
    void FollowOpenedFile(std::unique_ptr<platform::OpenedTextFile> opened);
    void TakeMoreOfFile();
    // Waits for the rest of the file's text, for whatever needs all of it.
    void ReadRestOfFile();
    void ForgetOpenedFile();
    // Tells the user once that the file changed under the text.
    void CheckOpenedFile();
    // Tells the form how far the file is read while its text is still coming
    // in behind the editor, and that it is done once it is not.
    void ShowReadingProgress();

    platform::RichEditPeer* peer_;  // owned as the control's peer
    TRichEditStrings lines_{*this};
    bool wordWrap_ = true;
    bool plainText_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    bool wantTabs_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    int maxLength_ = 0;
    // The encoding of the file the text was loaded from, which saving uses;
    // a new text has none of its own until then.
    platform::TextEncoding fileEncoding_ = platform::TextEncoding::Undecided;
    std::unique_ptr<platform::OpenedTextFile> openedFile_;
    std::unique_ptr<platform::RepeatingTimer> openedFileTimer_;
    bool changeTold_ = false;
    bool cutShort_ = false;  // the rest of the file could not be taken in
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    bool SimplePanel() const { return simplePanel_; }
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);
    bool SizeGrip() const { return sizeGrip_; }
    // How far work behind the form has come, from 0 to 1, shown at the line's
    // right end beside the text; nullopt when none goes on.
    void ShowProgress(std::optional<double> fraction);

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

private:
    platform::StatusBarPeer* peer_;  // owned as the control's peer
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
    std::optional<int> progressSteps_;  // as shown
};
