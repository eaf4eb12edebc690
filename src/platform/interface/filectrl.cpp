// The file-system controls' behaviour that every implementation shares: what
// they read from a window definition, when they read the disk, and how a
// change travels from one control to the next.
#include "platform/interface/filectrl.h"

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"

using platform::ChangeDirectory;
using platform::CurrentDirectory;
using platform::DefinitionProperty;

namespace {

// The settings that these controls offer at their one supported value: a
// definition asking for another gets an error rather than a control that
// silently behaves otherwise.
void RequireIdentifier(const DefinitionProperty& property, const char* supported) {
    if (platform::ReadIdentifier(property) != supported)
        platform::InvalidPropertyValue(property, std::string("only ") + supported + " is supported");
}

}  // namespace

// ---- File list ----------------------------------------------------------------

void TFileListBox::SetDirectory(const std::string& directory) {
    if (read_ && platform::SameDirectory(directory, directory_)) return;
    ReadFileNames(directory, mask_);
}

void TFileListBox::SetMask(const std::string& mask) {
    if (read_ && mask == mask_) return;
    ReadFileNames(directory_, mask);
}

void TFileListBox::ReadFileNames(const std::string& directory, const std::string& mask) {
    std::string current = ChangeDirectory(directory);
    platform::DirectoryListing listing =
        platform::ListDirectory(current, platform::FileMask(mask), platform::ListingContent::Files);
    directory_ = std::move(current);
    mask_ = mask;
    items_ = std::move(listing.Files);
    read_ = true;
    ShowItems();
}

std::string TFileListBox::FileName() const {
    int index = ItemIndex();
    if (index < 0) return {};
    return platform::JoinFileName(directory_, items_[std::size_t(index)]);
}

bool TFileListBox::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "Mask") mask_ = platform::ReadString(property);
    else if (name == "ItemHeight") {
        itemHeight_ = platform::ReadExtent(property);
        ApplyItemHeight();
    } else if (name == "OnDblClick") OnDblClick = context.NotifyHandler(property);
    else if (name == "FileType") {
        if (platform::ReadSet(property) != std::vector<std::string>{"ftNormal"})
            platform::InvalidPropertyValue(property, "only [ftNormal] is supported");
    } else if (name == "ShowGlyphs") {
        if (platform::ReadBool(property)) platform::InvalidPropertyValue(property, "only False is supported");
    }
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TFileListBox::Loaded() {
    TWinControl::Loaded();
    // A directory list that was loaded first has already passed its directory on.
    if (!read_) ReadFileNames(directory_, mask_);
}

// ---- Directory list -------------------------------------------------------------

void TDirectoryListBox::SetDirectory(const std::string& directory) {
    if (built_ && platform::SameDirectory(directory, directory_)) return;
    directory_ = ChangeDirectory(directory);
    BuildRows();
    if (driveCombo_) driveCombo_->DirectoryShown(directory_);
    if (fileList_) fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::OpenCurrent() {
    int index = ItemIndex();
    if (index < 0) return;
    SetDirectory(rows_[std::size_t(index)].Path);
}

void TDirectoryListBox::BuildRows() {
    // A directory that can be entered but not read shows its chain alone.
    platform::DirectoryListing listing =
        platform::ListDirectory(directory_, platform::FileMask(), platform::ListingContent::Subdirectories);
    rows_ = platform::DirectoryRows(directory_, std::move(listing.Subdirectories));
    built_ = true;
    ShowRows();
}

bool TDirectoryListBox::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "FileList") fileList_ = &context.Component<TFileListBox>(property);
    else if (name == "ItemHeight") {
        itemHeight_ = platform::ReadExtent(property);
        ApplyItemHeight();
    } else return TWinControl::ReadProperty(property, context);
    return true;
}

void TDirectoryListBox::Loaded() {
    TWinControl::Loaded();
    if (!built_) BuildRows();
    if (driveCombo_) driveCombo_->DirectoryShown(directory_);
    if (fileList_) fileList_->SetDirectory(directory_);
}

// ---- Drive box ----------------------------------------------------------------------

std::string TDriveComboBox::Drive() const { return chosen_ ? drives_[*chosen_].MountPoint : std::string(); }

void TDriveComboBox::SetItemIndex(int index) {
    if (index < 0 || std::size_t(index) >= drives_.size()) return;
    const std::size_t chosen = std::size_t(index);
    if (chosen_ && platform::SameDirectory(drives_[chosen].MountPoint, drives_[*chosen_].MountPoint)) return;
    chosen_ = chosen;
    ShowChosen();
    if (!dirList_) return;
    const std::string mountPoint = drives_[chosen].MountPoint;
    auto last = lastDirectory_.find(mountPoint);
    const std::string target = last != lastDirectory_.end() ? last->second : mountPoint;
    try {
        dirList_->SetDirectory(target);
    } catch (const EInOutError&) {
        // A remembered directory that has gone would shut the drive off for
        // good; the next choice of the drive starts at its root.
        lastDirectory_.erase(mountPoint);
        throw;
    }
}

void TDriveComboBox::BuildDrivesOnce() {
    if (drivesBuilt_) return;
    drives_ = platform::ReadDriveEntries();
    drivesBuilt_ = true;
    ShowDrives();
}

void TDriveComboBox::DirectoryShown(const std::string& directory) {
    BuildDrivesOnce();
    chosen_ = platform::DriveIndexOfPath(drives_, directory);
    if (chosen_) lastDirectory_[drives_[*chosen_].MountPoint] = directory;
    ShowChosen();
}

bool TDriveComboBox::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "DirList") {
        if (dirList_) dirList_->driveCombo_ = nullptr;
        dirList_ = &context.Component<TDirectoryListBox>(property);
        dirList_->driveCombo_ = this;
    } else if (name == "TextCase") RequireIdentifier(property, "tcLowerCase");
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TDriveComboBox::Loaded() {
    TWinControl::Loaded();
    BuildDrivesOnce();
    // A directory list loaded before the box has already told it its directory.
    if (!chosen_) DirectoryShown(dirList_ ? dirList_->Directory() : CurrentDirectory());
}

// ---- File-type box ----------------------------------------------------------------

void TFilterComboBox::SetFilter(const std::string& filter) {
    filter_ = filter;
    entries_ = platform::ParseFilter(filter);
    itemIndex_ = entries_.empty() ? -1 : 0;
    ShowEntries();
}

void TFilterComboBox::SetItemIndex(int index) {
    if (index < 0 || std::size_t(index) >= entries_.size()) return;
    itemIndex_ = index;
    ShowChosen();
    if (fileList_) fileList_->SetMask(entries_[std::size_t(index)].Mask);
}

std::string TFilterComboBox::Mask() const {
    return itemIndex_ < 0 ? std::string() : entries_[std::size_t(itemIndex_)].Mask;
}

bool TFilterComboBox::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "Filter") SetFilter(platform::ReadString(property));
    else if (name == "FileList") fileList_ = &context.Component<TFileListBox>(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TFilterComboBox::Loaded() {
    TWinControl::Loaded();
    ShowChosen();
}

// ---- The widgets, through the controls' peers ---------------------------------------

TFileListBox::TFileListBox(TComponent* AOwner) : TWinControl(AOwner) {
    directory_ = CurrentDirectory();
    std::unique_ptr<platform::RowListPeer> peer = platform::Home().CreateFileList(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    ApplyItemHeight();
    SetTabStopDefault(true);
}

// The widget reads the names listed: it goes before they do.
TFileListBox::~TFileListBox() { DestroyPeer(); }

int TFileListBox::ItemIndex() const { return peer_->ItemIndex(); }

void TFileListBox::SetItemIndex(int index) { peer_->SetItemIndex(index); }

void TFileListBox::ShowItems() { peer_->ShowRows(-1); }

void TFileListBox::ApplyItemHeight() { peer_->SetRowHeight(itemHeight_); }

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TWinControl(AOwner) {
    directory_ = CurrentDirectory();
    std::unique_ptr<platform::RowListPeer> peer = platform::Home().CreateDirectoryList(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    ApplyItemHeight();
    SetTabStopDefault(true);
}

TDirectoryListBox::~TDirectoryListBox() { DestroyPeer(); }

int TDirectoryListBox::ItemIndex() const { return peer_->ItemIndex(); }

void TDirectoryListBox::SetItemIndex(int index) { peer_->SetItemIndex(index); }

void TDirectoryListBox::ShowRows() { peer_->ShowRows(int(platform::CurrentRowIndex(rows_))); }

void TDirectoryListBox::ApplyItemHeight() { peer_->SetRowHeight(itemHeight_); }

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::ChoiceBoxPeer> peer = platform::Home().CreateDriveBox(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetTabStopDefault(true);
}

TDriveComboBox::~TDriveComboBox() { DestroyPeer(); }

void TDriveComboBox::ShowDrives() { peer_->ShowEntries(ItemIndex()); }

void TDriveComboBox::ShowChosen() { peer_->ShowChosen(ItemIndex()); }

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::ChoiceBoxPeer> peer = platform::Home().CreateFilterBox(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetTabStopDefault(true);
}

TFilterComboBox::~TFilterComboBox() { DestroyPeer(); }

void TFilterComboBox::ShowEntries() { peer_->ShowEntries(itemIndex_); }

void TFilterComboBox::ShowChosen() { peer_->ShowChosen(itemIndex_); }
