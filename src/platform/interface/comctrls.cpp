#include "platform/interface/comctrls.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/text/text_file_opening.h"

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
    // The text goes as one step that undo takes back, so all of it must be in.
    owner_.ReadRestOfFile();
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

// How often the editor takes the blocks that a file's scan found, and looks
// whether another program wrote the file.
constexpr int kOpenedFileTickMs = 50;

// A size that changes under the work (a file that another program cut short)
// must not take the fraction beyond the whole.
double FractionDone(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 0.0 : double(std::min(done, total)) / double(total);
}

// Shows the progress of a long load or save in the home's window for it. The
// work reports every block, far more often than the eye follows; each report
// redraws the window and takes the system's messages, which costs more than a
// block of the file where the display is slow, so the window hears of it
// every few hundredths of a second, and of the start and the end.
constexpr auto kProgressInterval = std::chrono::milliseconds(25);

platform::FileProgress ShowIn(platform::ProgressPeer& window) {
    return [&window, told = std::optional<std::chrono::steady_clock::time_point>()](std::uint64_t done,
                                                                                     std::uint64_t total) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (told && done < total && now - *told < kProgressInterval) return;
        told = now;
        window.Report(done, total);
    };
}

}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::RichEditPeer> peer = platform::Home().CreateRichEdit(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetTabStopDefault(true);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::FollowOpenedFile(std::unique_ptr<platform::OpenedTextFile> opened) {
    openedFile_ = std::move(opened);
    changeTold_ = false;
    cutShort_ = false;
    if (!openedFile_->Whole()) peer_->SetRestOfText([this] { ReadRestOfFile(); });
    else fileEncoding_ = openedFile_->Encoding();
    openedFileTimer_ = platform::Home().StartTimer(kOpenedFileTickMs, [this] {
        TakeMoreOfFile();
        CheckOpenedFile();
    });
    ShowReadingProgress();
}

void TRichEdit::TakeMoreOfFile() {
    if (!openedFile_ || openedFile_->Whole() || cutShort_) return;
    try {
        const std::vector<platform::SourceBlock> blocks = openedFile_->TakeShowable();
        if (!blocks.empty()) peer_->AppendSource(blocks);
    } catch (const std::exception&) {
        // A text longer than memory holds (the pieces of a file of hundreds
        // of gigabytes in a 32-bit program): what is shown stays, and the rest
        // never comes, so the text is no longer the file's and is not saved.
        cutShort_ = true;
        peer_->SetRestOfText(nullptr);
        ShowReadingProgress();
        const std::string path = openedFile_->Path();
        Application->Dispatch([&path] { throw EFOpenError(platform::CannotOpenFileText(path)); });
        return;
    }
    if (openedFile_->Whole()) {
        peer_->SetRestOfText(nullptr);
        fileEncoding_ = openedFile_->Encoding();
    }
    ShowReadingProgress();
}

void TRichEdit::ReadRestOfFile() {
    if (!openedFile_ || openedFile_->Whole() || cutShort_) return;
    {
        const std::unique_ptr<platform::ProgressPeer> progress =
            peer_->ShowProgress(platform::FileTask::Loading, openedFile_->Path());
        openedFile_->WaitForScan(ShowIn(*progress));
    }
    TakeMoreOfFile();
    CheckOpenedFile();
}

void TRichEdit::ForgetOpenedFile() {
    // The text's pieces keep the file open for as long as they, or undo, need it.
    openedFileTimer_.reset();
    openedFile_.reset();
    cutShort_ = false;
    peer_->SetRestOfText(nullptr);
    ShowReadingProgress();
}

void TRichEdit::ShowReadingProgress() {
    TForm* form = nullptr;
    for (TWinControl* parent = Parent(); parent && !form; parent = parent->Parent())
        form = dynamic_cast<TForm*>(parent);
    if (!form) return;
    // The part counts the bytes scanned, which is where the time goes: the
    // blocks scanned are taken in on the next tick.
    if (openedFile_ && !openedFile_->Whole() && !cutShort_)
        form->ShowBackgroundProgress(FractionDone(openedFile_->BytesScanned(), openedFile_->FileSize()));
    else
        form->ShowBackgroundProgress(std::nullopt);
}

void TRichEdit::CheckOpenedFile() {
    if (!openedFile_ || changeTold_) return;
    if (!openedFile_->ChangedOnDisk() && !openedFile_->Lost()) return;
    changeTold_ = true;
    const std::string path = openedFile_->Path();
    Application->Dispatch([&path] { throw EReadError(platform::FileChangedText(path)); });
}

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

void TRichEdit::SetText(const std::string& text) {
    peer_->SetText(text);
    ForgetOpenedFile();
}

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
    ReadRestOfFile();
    // The page shows the lines as the editor does: aligned the same way.
    peer_->Print(title, Font(), alignment_);
}

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    const std::unique_ptr<platform::ProgressPeer> progress =
        owner_.peer_->ShowProgress(platform::FileTask::Loading, fileName);
    // A large file's text stays in the file: its start is shown while the rest
    // is scanned.
    if (std::unique_ptr<platform::OpenedTextFile> opened = platform::OpenedTextFile::Open(fileName, ShowIn(*progress))) {
        try {
            owner_.peer_->SetStore(opened->MakeStore());
        } catch (const std::bad_alloc&) {
            throw EFOpenError(platform::CannotOpenFileText(fileName));
        }
        owner_.fileEncoding_ = platform::TextEncoding::Undecided;
        owner_.FollowOpenedFile(std::move(opened));
        return;
    }
    platform::DecodedText decoded = platform::ReadTextFile(fileName, ShowIn(*progress));
    try {
        // The decoded bytes become the editor's text as they are, without a copy.
        owner_.peer_->SetStore(decoded.breaks ? platform::TextStore(std::move(decoded.text), std::move(*decoded.breaks))
                                              : platform::TextStore(std::move(decoded.text)));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(platform::CannotOpenFileText(fileName));
    }
    owner_.fileEncoding_ = decoded.encoding;
    owner_.ForgetOpenedFile();
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    owner_.ReadRestOfFile();
    // Stand-ins of bytes that another program changed would take their place.
    if (owner_.openedFile_ && owner_.openedFile_->Lost())
        throw EReadError(platform::FileChangedText(owner_.openedFile_->Path()));
    if (owner_.openedFile_ && owner_.cutShort_) throw EFOpenError(platform::CannotOpenFileText(owner_.openedFile_->Path()));
    const std::unique_ptr<platform::ProgressPeer> progress =
        owner_.peer_->ShowProgress(platform::FileTask::Saving, fileName);
    // The text is written from the editor's pieces a run at a time, never
    // joined into one string: as they are where it is held in UTF-8 already,
    // else encoded a slice at a time. The snapshot keeps them whatever the
    // progress window lets happen meanwhile.
    const platform::TextSnapshot text = owner_.peer_->Store().Snapshot();
    platform::SaveSettings settings;
    std::optional<platform::OpenedTextFile::SaveWindow> saving;
    platform::ByteRuns bytes = platform::EncodedForSaving(text.Bytes(0, text.Length()), owner_.fileEncoding_);
    if (owner_.openedFile_) {
        settings.oldTextKept = owner_.openedFile_->KeepReadingOldText();
        saving.emplace(*owner_.openedFile_);
        // A block that another program changes from now on is found as it is
        // read for the save, which then stops before writing its stand-in.
        bytes = owner_.openedFile_->CheckedForSaving(std::move(bytes));
    }
    platform::WriteFileAtomically(fileName, std::move(bytes), ShowIn(*progress), settings);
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

void TStatusBar::ShowProgress(std::optional<double> fraction) {
    // The part changes only when its step does: the work reports far more often.
    std::optional<int> steps;
    if (fraction) steps = int(std::clamp(*fraction, 0.0, 1.0) * platform::kStatusProgressSteps);
    if (steps == progressSteps_) return;
    progressSteps_ = steps;
    peer_->ShowProgress(steps);
}
