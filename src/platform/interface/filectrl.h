#pragma once
// The file-system controls: a drive box, a directory list, a file list and a
// file-type box. Linked together, each passes its choice on: the drive box to
// its directory list, the directory list to its file list, the file-type box
// its mask to its file list. Every successful change of directory, and every
// reading of the file list, leaves the process's current directory at the
// directory shown; a change that the system refuses raises EInOutError from
// inside the action and leaves the lists as they were.
//
// Names and paths are the operating system's bytes, kept exactly; only what
// the widgets show is decoded for display.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/interface/controls.h"
#include "platform/files/file_system_rules.h"

class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TFilterComboBox;

namespace platform {
// The process's current directory as the system names it; EInOutError when
// the system cannot tell it (the directory has been removed, for one).
std::string CurrentDirectory();

// Makes the directory the process's current one and returns its name as the
// system reports it afterwards; EInOutError when the system refuses.
std::string ChangeDirectory(const std::string& directory);
}  // namespace platform

enum class TTextCase { tcLowerCase };
enum class TFileAttr { ftNormal };
using TFileType = std::set<TFileAttr>;

// The ordinary files of one directory that match a mask, sorted with letter
// case ignored; at most one of them highlighted.
class TFileListBox : public TWinControl {
public:
    explicit TFileListBox(TComponent* AOwner);
    ~TFileListBox() override;

    const std::string& Directory() const { return directory_; }
    // Takes the directory only when it differs from the list's own, then reads.
    void SetDirectory(const std::string& directory);
    const std::string& Mask() const { return mask_; }
    // Takes the mask only when it differs from the list's own, then reads.
    void SetMask(const std::string& mask);

    // The names listed, as stored on disk.
    const std::vector<std::string>& Items() const { return items_; }
    // The highlighted row, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The directory joined with the highlighted name; empty when none is highlighted.
    std::string FileName() const;

    int ItemHeight() const { return itemHeight_; }
    const TFileType& FileType() const { return fileType_; }
    bool ShowGlyphs() const { return false; }

    // Raised once per mouse double-click in the list, after its first click
    // highlighted the row under the mouse.
    TNotifyEvent OnDblClick;

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

private:
    // Makes directory current and lists it with mask; the list takes both only
    // when the system accepts the change.
    void ReadFileNames(const std::string& directory, const std::string& mask);
    void ShowItems();
    void ApplyItemHeight();

    platform::RowListPeer* peer_;  // owned as the control's peer
    std::string directory_;
    std::string mask_ = "*.*";
    std::vector<std::string> items_;
    int itemHeight_ = 13;
    TFileType fileType_{TFileAttr::ftNormal};
    bool read_ = false;
};

// The chain of directories from the root down to the current one, and the
// current directory's subdirectories.
class TDirectoryListBox : public TWinControl {
public:
    explicit TDirectoryListBox(TComponent* AOwner);
    ~TDirectoryListBox() override;

    // The directory shown, as the system names it after the last change.
    const std::string& Directory() const { return directory_; }
    // Enters the directory: it becomes the process's current directory and the
    // list's, the rows are built again and the file list follows. Entering the
    // directory already shown does nothing.
    void SetDirectory(const std::string& directory);

    const std::vector<platform::DirectoryRow>& Rows() const { return rows_; }
    // The highlighted row, or -1. Moving the highlight enters nothing.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Enters the highlighted row, as a double-click or Enter does.
    void OpenCurrent();

    int ItemHeight() const { return itemHeight_; }
    TFileListBox* FileList() const { return fileList_; }

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

private:
    friend class TDriveComboBox;
    void BuildRows();
    void ShowRows();
    void ApplyItemHeight();

    platform::RowListPeer* peer_;  // owned as the control's peer
    std::string directory_;
    std::vector<platform::DirectoryRow> rows_;
    int itemHeight_ = 16;
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* driveCombo_ = nullptr;  // hears of every directory shown
    bool built_ = false;
};

// The drives: on this platform the mounted file systems that a user would call
// drives, each shown by its mount point. The list is built once, when the box
// is loaded; the mount points are the drives' identities and are compared
// exactly, as the file system tells their letter case apart.
class TDriveComboBox : public TWinControl {
public:
    explicit TDriveComboBox(TComponent* AOwner);
    ~TDriveComboBox() override;

    const std::vector<platform::DriveEntry>& Drives() const { return drives_; }
    // The index of the marked drive, or -1 when no drive holds the directory.
    int ItemIndex() const { return chosen_ ? int(*chosen_) : -1; }
    // The marked drive's mount point; empty when none is marked.
    std::string Drive() const;
    // Chooses a drive as the user does. Choosing the marked drive does nothing;
    // another one is marked at once and the directory list moves to the
    // directory it last showed on that drive in this run, else to the drive's
    // root. Raises EInOutError when the system refuses that directory; the
    // new drive stays marked.
    void SetItemIndex(int index);

    TDirectoryListBox* DirList() const { return dirList_; }
    TTextCase TextCase() const { return TTextCase::tcLowerCase; }

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

private:
    friend class TDirectoryListBox;
    void BuildDrivesOnce();
    // The directory list showed this directory: its drive is marked and
    // remembers it.
    void DirectoryShown(const std::string& directory);
    void ShowDrives();
    void ShowChosen();

    platform::ChoiceBoxPeer* peer_;  // owned as the control's peer
    std::vector<platform::DriveEntry> drives_;
    bool drivesBuilt_ = false;
    std::optional<std::size_t> chosen_;
    std::map<std::string, std::string> lastDirectory_;  // by mount point
    TDirectoryListBox* dirList_ = nullptr;
};

// The file types of a filter text ("description|mask|..."); choosing one gives
// its mask to the file list.
class TFilterComboBox : public TWinControl {
public:
    explicit TFilterComboBox(TComponent* AOwner);
    ~TFilterComboBox() override;

    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter);
    const std::vector<platform::FilterEntry>& Entries() const { return entries_; }

    // The chosen entry, or -1.
    int ItemIndex() const { return itemIndex_; }
    // Chooses an entry as the user does: the file list gets its mask.
    void SetItemIndex(int index);
    // The chosen entry's mask; empty when none is chosen.
    std::string Mask() const;

    TFileListBox* FileList() const { return fileList_; }

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

private:
    void ShowEntries();
    void ShowChosen();

    platform::ChoiceBoxPeer* peer_;  // owned as the control's peer
    std::string filter_;
    std::vector<platform::FilterEntry> entries_;
    int itemIndex_ = -1;
    TFileListBox* fileList_ = nullptr;
};
