#include "platform/interface/comctrls.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"

bool TRichEdit::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TScrollStyle> scrollStyles[] = {
        {"ssNone", TScrollStyle::ssNone}, {"ssHorizontal", TScrollStyle::ssHorizontal},
        {"ssVertical", TScrollStyle::ssVertical}, {"ssBoth", TScrollStyle::ssBoth}};
    static const platform::EnumName<TAlignment> alignments[] = {
        {"taLeftJustify", TAlignment::taLeftJustify}, {"taRightJustify", TAlignment::taRightJustify},
        {"taCenter", TAlignment::taCenter}};
    const std::string& name = property.name;
    if (name == "PlainText") plainText_ = platform::ReadBool(property);
    else if (name == "ScrollBars") scrollBars_ = platform::ReadEnum(property, scrollStyles);
    else if (name == "WantTabs") wantTabs_ = platform::ReadBool(property);
    else if (name == "WordWrap") wordWrap_ = platform::ReadBool(property);
    else if (name == "Alignment") alignment_ = platform::ReadEnum(property, alignments);
    else if (name == "MaxLength") maxLength_ = platform::ReadInt(property);
    else if (name == "OnChange") OnChange = context.NotifyHandler(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TRichEditStrings::Clear() {
    owner_.Clear();
    owner_.fileEncoding_ = platform::TextEncoding::Undecided;
}

bool TStatusBar::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "SimplePanel") simplePanel_ = platform::ReadBool(property);
    else if (name == "SimpleText") SetSimpleText(platform::ReadString(property));
    else if (name == "SizeGrip") sizeGrip_ = platform::ReadBool(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}

// ---- The editor's rules, which every home's widget follows -------------------------

namespace {

platform::RowAlignment RowAlignmentOf(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taLeftJustify: return platform::RowAlignment::Left;
    case TAlignment::taRightJustify: return platform::RowAlignment::Right;
    case TAlignment::taCenter: return platform::RowAlignment::Centre;
    }
    return platform::RowAlignment::Left;
}

// Shows the progress of a long load or save in the home's window for it.
platform::FileProgress ShowIn(platform::ProgressPeer& window) {
    return [&window](std::uint64_t done, std::uint64_t total) { window.Report(done, total); };
}

}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::RichEditPeer> peer = platform::Home().CreateRichEdit(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetTabStopDefault(true);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::Loaded() {
    TWinControl::Loaded();
    ApplySettings();
}

void TRichEdit::ApplySettings() {
    peer_->ApplySettings({scrollBars_, wantTabs_, wordWrap_, RowAlignmentOf(alignment_)});
}

void TRichEdit::FontChanged() {
    peer_->FontChanged(Font());
    TWinControl::FontChanged();
}

std::string TRichEdit::Text() const { return peer_->Text(); }

void TRichEdit::SetText(const std::string& text) { peer_->SetText(text); }

void TRichEdit::Clear() {
    // Emptying an empty editor changes nothing, so it raises no change either.
    // The document keeps its encoding: undo may bring the text back, and it is
    // then saved as it was opened. Only a new document (Lines()->Clear())
    // forgets it.
    if (peer_->Store().Length() == 0) return;
    peer_->Clear();
}

void TRichEdit::CutToClipboard() { peer_->CutToClipboard(); }
void TRichEdit::CopyToClipboard() { peer_->CopyToClipboard(); }
void TRichEdit::PasteFromClipboard() { peer_->PasteFromClipboard(); }

void TRichEdit::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    ApplySettings();
}

void TRichEdit::Print(const std::string& title) {
    // The page shows the lines as the editor does: aligned the same way.
    peer_->Print(title, Font(), alignment_);
}

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    const std::unique_ptr<platform::ProgressPeer> progress =
        owner_.peer_->ShowProgress(platform::FileTask::Loading, fileName);
    platform::DecodedText decoded = platform::ReadTextFile(fileName, ShowIn(*progress));
    try {
        // The decoded bytes become the editor's text as they are, without a copy.
        owner_.peer_->SetText(std::move(decoded.text), std::move(decoded.breaks));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(platform::CannotOpenFileText(fileName));
    }
    owner_.fileEncoding_ = decoded.encoding;
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    const std::unique_ptr<platform::ProgressPeer> progress =
        owner_.peer_->ShowProgress(platform::FileTask::Saving, fileName);
    // The text is written from the editor's pieces a run at a time, never
    // joined into one string: as they are where it is held in UTF-8 already,
    // else encoded a slice at a time. The snapshot keeps them whatever the
    // progress window lets happen meanwhile.
    const platform::TextSnapshot text = owner_.peer_->Store().Snapshot();
    platform::WriteFileAtomically(fileName,
                                  platform::EncodedForSaving(text.Bytes(0, text.Length()), owner_.fileEncoding_),
                                  ShowIn(*progress));
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::StatusBarPeer> peer = platform::Home().CreateStatusBar(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetAlign(TAlign::alBottom);
    SetBounds(0, 0, 0, 19);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimpleText(const std::string& text) {
    simpleText_ = text;
    peer_->SetSimpleText(text);
}
