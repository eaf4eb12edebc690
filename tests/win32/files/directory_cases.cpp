// Folders, the current directory and the drive list on Windows, with real
// folders under Wine.
#include <doctest.h>

#include <string>
#include <vector>

#include "files_suite_support.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"

using files_suite::TemporaryFolder;
using files_suite::WriteWhole;
using Names = std::vector<std::string>;
using win32platform::Widen;

namespace {

// The attributes go on after the byte is written, because WriteWhole opens the file for writing
// and the system refuses that for a read-only one.
void MakeFile(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    WriteWhole(path, "x");
    REQUIRE(SetFileAttributesW(Widen(path).c_str(), attributes));
}

void MakeFolder(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    REQUIRE(CreateDirectoryW(Widen(path).c_str(), nullptr));
    if (attributes != FILE_ATTRIBUTE_NORMAL) REQUIRE(SetFileAttributesW(Widen(path).c_str(), attributes));
}

// A folder with files of every kind the lists must tell apart.
struct MixedFolder {
    // Members are destroyed after the destructor's body has run, so the attributes below are reset
    // while the files are still there.
    TemporaryFolder folder;
    MixedFolder() {
        MakeFile(folder / "b.txt");
        MakeFile(folder / "A.TXT");
        MakeFile(folder / "c.doc");
        MakeFile(folder / "readme");
        MakeFile(folder / "locked.txt", FILE_ATTRIBUTE_READONLY);
        MakeFile(folder / "archived.rtf", FILE_ATTRIBUTE_ARCHIVE);
        MakeFile(folder / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
        MakeFile(folder / "system.txt", FILE_ATTRIBUTE_SYSTEM);
        MakeFolder(folder / "Sub");
        MakeFolder(folder / "alpha");
        // A folder whose name fits *.txt: it must turn up among the subfolders and never among the
        // files, whatever the mask.
        MakeFolder(folder / "folder.txt");
        MakeFolder(folder / "secret", FILE_ATTRIBUTE_HIDDEN);
    }
    ~MixedFolder() {
        for (const char* name : {"locked.txt", "hidden.txt", "system.txt", "secret"})
            SetFileAttributesW(Widen(folder / name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
};

// Gives the code of the EInOutError raised by the change, or 0 when it succeeds; an exception of
// another type passes through and fails the case.
int InOutCodeOf(const std::string& directory) {
    try {
        platform::ChangeDirectory(directory);
    } catch (const EInOutError& error) {
        return error.ErrorCode();
    }
    return 0;
}

}  // namespace

TEST_CASE("a folder lists its ordinary files by mask, hidden and system files and folders left out") {
    MixedFolder mixed;
    struct Row {
        const char* mask;
        Names files;
    };
    // The first two masks differ only in case and must find the same files. *.* must also find
    // readme, which has no dot. Names come back sorted with case ignored, so archived.rtf stands
    // between A.TXT and b.txt.
    const Row rows[] = {
        {"*.txt", {"A.TXT", "b.txt", "locked.txt"}},
        {"*.TXT", {"A.TXT", "b.txt", "locked.txt"}},
        {"*.txt;*.doc;*.wri;*.rtf", {"A.TXT", "archived.rtf", "b.txt", "c.doc", "locked.txt"}},
        {"*.*", {"A.TXT", "archived.rtf", "b.txt", "c.doc", "locked.txt", "readme"}},
        {"*.wri", {}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.mask);
        const platform::DirectoryListing listing = platform::ListDirectory(
            mixed.folder.Path(), platform::FileMask(row.mask), platform::ListingContent::Files);
        // A mask that matches nothing, such as *.wri here, gives an empty list and no error.
        CHECK(listing.Error == 0);
        CHECK(listing.Files == row.files);
        CHECK(listing.Subdirectories.empty());
    }
}

TEST_CASE("a folder lists its shown subfolders in one order with letter case ignored") {
    MixedFolder mixed;
    const platform::DirectoryListing listing = platform::ListDirectory(
        mixed.folder.Path() + "\\", platform::FileMask(), platform::ListingContent::Subdirectories);
    CHECK(listing.Error == 0);
    // Ordered by byte value, Sub would come first, as S (0x53) is below a (0x61); secret is hidden
    // and so must be missing.
    CHECK(listing.Subdirectories == Names{"alpha", "folder.txt", "Sub"});
    CHECK(listing.Files.empty());
}

TEST_CASE("a folder that cannot be read reports the system's error and lists nothing") {
    TemporaryFolder folder;
    MakeFile(folder / "file.txt");
    const platform::DirectoryListing missing =
        platform::ListDirectory(folder / "gone", platform::FileMask("*.*"), platform::ListingContent::Files);
    CHECK(missing.Error == ERROR_PATH_NOT_FOUND);
    CHECK(missing.Files.empty());
}

TEST_CASE("changing the current directory moves it, and a refusal raises the error for the system's code") {
    TemporaryFolder folder;
    MakeFolder(folder / "Inner");
    MakeFile(folder / "plain.txt");
    // The current directory belongs to the whole process, and Windows will not remove a folder
    // that is current, so the old one is noted here and set again before the folder's destructor
    // runs.
    const std::string before = platform::CurrentDirectory();

    CHECK(platform::ChangeDirectory(folder / "Inner") == folder / "Inner");
    CHECK(platform::CurrentDirectory() == folder / "Inner");
    CHECK(platform::ChangeDirectory(folder.Path()) == folder.Path());

    struct Row {
        const char* what;
        std::string directory;
        int code;
    };
    // Only the last part missing gives 2, file not found; a missing parent, or a file where a
    // folder is needed, gives 3, path not found.
    const Row rows[] = {
        {"a folder that is not there", folder / "gone", 2},
        {"a folder below one that is not there", folder / "gone\\deeper", 3},
        {"a file", folder / "plain.txt", 3},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        CHECK(InOutCodeOf(row.directory) == row.code);
        CHECK(platform::CurrentDirectory() == folder.Path());
    }
    platform::ChangeDirectory(before);
}

TEST_CASE("the drive list shows the system's drives in letter order, in lower case, with their labels") {
    const std::vector<platform::DriveEntry> drives = platform::ReadDriveEntries();
    REQUIRE(!drives.empty());
    std::string previous;
    bool sawC = false;
    for (const platform::DriveEntry& drive : drives) {
        CAPTURE(drive.Text);
        REQUIRE(drive.MountPoint.size() == 3);
        CHECK(drive.MountPoint.substr(1) == ":\\");
        // Strictly greater, so a drive listed twice fails as well as one out of order; the empty
        // start value lets the first drive pass.
        CHECK(drive.MountPoint > previous);
        previous = drive.MountPoint;
        // For drive C this is 67 - 65 + 97 = 99, the letter c, so the text must start with "c:".
        const char letter = char(drive.MountPoint[0] - 'A' + 'a');
        CHECK(drive.Text.substr(0, 2) == std::string{letter, ':'});
        CHECK(drive.Text == platform::LowerCaseText(drive.Text));
        if (drive.Type == platform::DriveType::Fixed) {
            CHECK(drive.Text.substr(2, 2) == " [");
            CHECK(drive.Text.back() == ']');
        }
        sawC = sawC || drive.MountPoint == "C:\\";
    }
    CHECK(sawC);
}
