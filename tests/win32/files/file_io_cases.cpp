// Reading and saving whole files on Windows, with real files under Wine.
#include <doctest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files_suite_support.h"
#include "platform/interface/exceptions.h"
#include "platform/text/text_files.h"
#include "platform/win32/file_handle_win32.h"

using files_suite::AttributesOf;
using files_suite::LinkCountOf;
using files_suite::ReadWhole;
using files_suite::TemporaryFolder;
using files_suite::WriteWhole;
using win32platform::FileHandle;
using win32platform::Widen;

namespace {

// Gives 260 bytes: the values 0 to 255 in order, then NUL, CR, LF, CR, so the data ends in a lone
// CR. The length 4 is needed because a string built from the bare literal would stop at its first
// NUL.
std::string EveryByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    return bytes + std::string("\0\r\n\r", 4);
}

// The caller names Error, and Action is deduced. An exception of another type is not caught here
// and fails the case, and the text for no error matches none of the messages the cases expect.
template <typename Error, typename Action>
std::string MessageOf(Action action) {
    try {
        action();
    } catch (const Error& error) {
        return error.Message();
    }
    return "(no error)";
}

}  // namespace

TEST_CASE("a file's every byte, NUL included, is read and written unchanged") {
    TemporaryFolder folder;
    const std::string path = folder / "bytes.bin";
    platform::WriteFileAtomically(path, EveryByte());
    // Read back first by the suite's own reader, so that a fault shared by the platform's writer
    // and reader cannot cancel out.
    CHECK(ReadWhole(path) == EveryByte());
    CHECK(platform::ReadFileBytes(path) == EveryByte());
    CHECK(folder.Names() == std::vector<std::string>{"bytes.bin"});
}

TEST_CASE("a name outside ASCII reaches the system as the same name") {
    TemporaryFolder folder;
    // The name holds an e with acute, a euro sign and a capital sigma in UTF-8. Code page 1252 has
    // the first two but no sigma, so a name sent through that page would not survive.
    const std::string path = folder / "caf\xc3\xa9 \xe2\x82\xac \xce\xa3.txt";
    platform::WriteFileAtomically(path, "x\r\n");
    CHECK(folder.Names() == std::vector<std::string>{"caf\xc3\xa9 \xe2\x82\xac \xce\xa3.txt"});
    CHECK(platform::ReadFileBytes(path) == "x\r\n");
}

TEST_CASE("reading is refused with the open error for what is no readable file") {
    TemporaryFolder folder;
    CreateDirectoryW(Widen(folder / "sub").c_str(), nullptr);
    struct Row {
        const char* what;
        std::string path;
    };
    // The system can open NUL and CONIN$, so a successful open is not enough to accept a name. For
    // the empty name the expected message ends in a space.
    const Row rows[] = {
        {"a missing file", folder / "missing.txt"},
        {"a missing folder", folder / "nowhere\\missing.txt"},
        {"a folder", folder / "sub"},
        {"the null device", "NUL"},
        {"the console", "CONIN$"},
        {"an empty name", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        CHECK(MessageOf<EFOpenError>([&] { platform::ReadFileBytes(row.path); }) == "Cannot open file " + row.path);
        CHECK(MessageOf<EFOpenError>([&] { platform::ReadTextFile(row.path); }) == "Cannot open file " + row.path);
    }
}

// A text file is read in blocks and decoded on the way, with the same text
// as the whole file decoded at once: a character or a CR LF cut by a block's
// end included, and a byte after the first block that makes it no UTF-8.
TEST_CASE("a text file read in blocks is the whole file decoded, its line breaks found on the way") {
    struct Row {
        const char* what;
        std::string across;  // put across each 4 MiB boundary
        bool utf8;
        bool ascii;  // and so of no encoding of its own
    };
    const Row rows[] = {
        {"a character", "\xE2\x82\xAC", true, false},
        {"a CR LF pair", "\r\n", true, true},
        {"a lone CR", "\r", true, true},
        {"a stray byte", "\xE9", false, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        std::string bytes;
        while (bytes.size() < 9u << 20) bytes += "line of text\n";
        for (std::size_t at = 4u << 20; at < bytes.size(); at += 4u << 20) bytes.replace(at - 1, row.across.size(), row.across);
        TemporaryFolder folder;
        const std::string path = folder / "text.txt";
        WriteWhole(path, bytes);
        const platform::DecodedText read = platform::ReadTextFile(path);
        const platform::DecodedText whole = platform::DecodeText(std::string_view(bytes));
        CHECK((read.encoding == platform::TextEncoding::Utf8 || read.encoding == platform::TextEncoding::Undecided) ==
              row.utf8);
        CHECK((read.encoding == platform::TextEncoding::Undecided) == row.ascii);
        CHECK(read.encoding == whole.encoding);
        CHECK(read.text == whole.text);
        CHECK(read.breaks.has_value() == row.utf8);
        if (read.breaks) {
            std::vector<std::uint32_t> pairs;
            for (std::size_t at = read.text.find("\r\n"); at != std::string::npos; at = read.text.find("\r\n", at + 2))
                pairs.push_back(std::uint32_t(at));
            CHECK(*read.breaks == pairs);
        }
    }
}

TEST_CASE("reading tells its progress and ends at the file's size") {
    TemporaryFolder folder;
    const std::string path = folder / "big.txt";
    // Seven bytes over 9 MiB leave an odd tail. Blocks of 4 MiB would need three reads, which is
    // the fewest calls accepted below.
    const std::string bytes(9 * 1024 * 1024 + 7, 'a');
    WriteWhole(path, bytes);
    std::uint64_t lastDone = 0, lastTotal = 0;
    int calls = 0;
    CHECK(platform::ReadFileBytes(path, [&](std::uint64_t done, std::uint64_t total) {
              CHECK(done >= lastDone);
              lastDone = done;
              lastTotal = total;
              ++calls;
          }) == bytes);
    CHECK(calls >= 3);
    CHECK(lastDone == bytes.size());
    CHECK(lastTotal == bytes.size());
}

TEST_CASE("saving over a file replaces its bytes, keeps its attributes and leaves no other file") {
    TemporaryFolder folder;
    const std::string path = folder / "doc.txt";
    // The old text is longer so that a write which did not shorten the file would leave a tail
    // behind.
    WriteWhole(path, "old text, longer than the new\r\n");
    REQUIRE(SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    platform::WriteFileAtomically(path, "new\r\n");
    CHECK(ReadWhole(path) == "new\r\n");
    // Only the hidden bit is checked, since the system sets the archive bit itself when a file is
    // written.
    CHECK((AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN) != 0);
    CHECK(folder.Names() == std::vector<std::string>{"doc.txt"});
}

TEST_CASE("a read-only file refuses the save and keeps its bytes") {
    TemporaryFolder folder;
    const std::string path = folder / "locked.txt";
    WriteWhole(path, "keep\r\n");
    REQUIRE(SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_READONLY));
    CHECK(MessageOf<EFCreateError>([&] { platform::WriteFileAtomically(path, "lost\r\n"); }) ==
          "Cannot create file " + path);
    CHECK(ReadWhole(path) == "keep\r\n");
    CHECK(folder.Names() == std::vector<std::string>{"locked.txt"});
}

TEST_CASE("a name that cannot be created refuses the save and makes nothing") {
    TemporaryFolder folder;
    CreateDirectoryW(Widen(folder / "sub").c_str(), nullptr);
    // In turn: a missing parent folder, a name already held by a folder, no name at all, and a
    // name with a control character, which Windows does not allow.
    const std::string rows[] = {folder / "nowhere\\new.txt", folder / "sub", "", folder / "bad\x01name.txt"};
    for (const std::string& path : rows) {
        CAPTURE(path);
        CHECK(MessageOf<EFCreateError>([&] { platform::WriteFileAtomically(path, "x"); }) ==
              "Cannot create file " + path);
    }
    CHECK(folder.Names() == std::vector<std::string>{"sub"});
}

TEST_CASE("a file that another program holds open without sharing refuses the save") {
    TemporaryFolder folder;
    const std::string path = folder / "busy.txt";
    WriteWhole(path, "busy\r\n");
    // This handle shares reading only, so while it is open the system refuses another open for
    // writing or deleting, and with it a replacement of the file.
    FileHandle other(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
    REQUIRE(other.Valid());
    CHECK(MessageOf<EFCreateError>([&] { platform::WriteFileAtomically(path, "new"); }) ==
          "Cannot create file " + path);
    other.Close();
    CHECK(ReadWhole(path) == "busy\r\n");
    CHECK(folder.Names() == std::vector<std::string>{"busy.txt"});
}

TEST_CASE("a file open to be read in blocks lets others read, rename and delete it, but not write it") {
    TemporaryFolder folder;
    const std::string path = folder / "source.txt";
    const std::string renamed = folder / "renamed.txt";
    WriteWhole(path, "first\r\nsecond\r\n");
    std::uint64_t size = 0;
    const std::unique_ptr<platform::FileAccess> source = platform::OpenFileToRead(path, size);
    CHECK(size == 15);
    const std::optional<platform::FileStamp> stamp = source->Stamp();
    REQUIRE(stamp);
    CHECK(stamp->size == 15);

    FileHandle writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                  FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    CHECK_FALSE(writer.Valid());
    CHECK(GetLastError() == ERROR_SHARING_VIOLATION);
    CHECK(platform::ReadFileBytes(path) == "first\r\nsecond\r\n");

    CHECK(MoveFileW(Widen(path).c_str(), Widen(renamed).c_str()));
    CHECK(folder.Names() == std::vector<std::string>{"renamed.txt"});
    CHECK(DeleteFileW(Widen(renamed).c_str()));
    // The bytes stay readable through the open file, unchanged.
    char bytes[16] = {};
    CHECK(source->ReadAt(7, bytes, sizeof bytes) == std::optional<std::size_t>(8));
    CHECK(std::string(bytes, 8) == "second\r\n");
    CHECK(source->Stamp() == stamp);
}

TEST_CASE("a file that another program holds open for writing cannot be opened to be read in blocks") {
    TemporaryFolder folder;
    const std::string path = folder / "written.txt";
    WriteWhole(path, "log\r\n");
    FileHandle writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    REQUIRE(writer.Valid());
    std::uint64_t size = 0;
    CHECK(MessageOf<EFOpenError>([&] { platform::OpenFileToRead(path, size); }) == "Cannot open file " + path);
    CHECK(platform::ReadTextFile(path).text == "log\r\n");
}

TEST_CASE("a hard-linked file is written in place, so every name shows the new bytes") {
    TemporaryFolder folder;
    const std::string path = folder / "one.txt";
    const std::string other = folder / "two.txt";
    WriteWhole(path, "old bytes, a good many of them\r\n");
    REQUIRE(CreateHardLinkW(Widen(other).c_str(), Widen(path).c_str(), nullptr));
    REQUIRE(LinkCountOf(path) == 2);
    // Putting a new file under this name would leave two.txt with the old bytes and a link count
    // of 1; writing into the existing file keeps both names on it.
    platform::WriteFileAtomically(path, "new\r\n");
    CHECK(ReadWhole(path) == "new\r\n");
    CHECK(ReadWhole(other) == "new\r\n");
    CHECK(LinkCountOf(path) == 2);
    CHECK(folder.Names().size() == 2);
}

// run-files-suite names the folder where it could make one (as root it needs
// a file system that keeps the immutable flag); without it the case is skipped.
TEST_CASE("a folder that refuses new files still lets its writable file be saved, in place" *
          doctest::skip(files_suite::Environment("KELVRA_LOCKED_DIR").empty())) {
    const std::string locked = files_suite::Environment("KELVRA_LOCKED_DIR");
    REQUIRE_FALSE(locked.empty());
    const std::string path = locked + "\\inside.txt";
    platform::WriteFileAtomically(path, "saved in place\r\n");
    CHECK(ReadWhole(path) == "saved in place\r\n");
    // A new name there is still refused, with the create error.
    const std::string fresh = locked + "\\fresh.txt";
    CHECK(MessageOf<EFCreateError>([&] { platform::WriteFileAtomically(fresh, "x"); }) ==
          "Cannot create file " + fresh);
    CHECK(AttributesOf(fresh) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("saving tells its progress up to the whole size") {
    TemporaryFolder folder;
    const std::string bytes(9 * 1024 * 1024, 'b');
    std::uint64_t lastDone = 0, lastTotal = 0;
    platform::WriteFileAtomically(folder / "p.txt", bytes, [&](std::uint64_t done, std::uint64_t total) {
        lastDone = done;
        lastTotal = total;
    });
    // Only the last report is kept, so the case asks that the final call reaches the full size and
    // says nothing of the steps before.
    CHECK(lastDone == bytes.size());
    CHECK(lastTotal == bytes.size());
}

TEST_CASE("a file that another program holds open for writing is saved and leaves no other file") {
    TemporaryFolder folder;
    const std::string path = folder / "held.txt";
    WriteWhole(path, "old text\r\n");
    // Another editor's way: reading and writing shared, deleting and renaming not.
    FileHandle other(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    REQUIRE(other.Valid());
    platform::WriteFileAtomically(path, "new\r\n");
    other.Close();
    CHECK(ReadWhole(path) == "new\r\n");
    CHECK(folder.Names() == std::vector<std::string>{"held.txt"});
}

// A regression: each CR LF of a UTF-16 file became bytes of UTF-8 between its
// units on saving.
TEST_CASE("a UTF-16 file with its mark is read as UTF-16 and saved back the same") {
    const std::string rows[] = {std::string("\xFF\xFEh\0\xE9\0\r\0\n\0", 10),
                                std::string("\xFE\xFF\0h\0\xE9\0\r\0\n", 10)};
    for (const std::string& bytes : rows) {
        TemporaryFolder folder;
        const std::string path = folder / "wide.txt";
        WriteWhole(path, bytes);
        const platform::DecodedText read = platform::ReadTextFile(path);
        CHECK(read.text == "h\xC3\xA9\r\n");
        platform::WriteFileAtomically(path, platform::EncodeForSaving(read.text, read.encoding));
        CHECK(ReadWhole(path) == bytes);
    }
}

// The old text's copy in the temporary folder is gone once a save in place
// has made the file whole, and it is named after the file and the program.
TEST_CASE("a save in place keeps the old text in the temporary folder only until the file is whole") {
    TemporaryFolder folder, keeping;
    const std::string path = folder / "one.txt";
    WriteWhole(path, "old bytes\r\n");
    REQUIRE(CreateHardLinkW(Widen(folder / "two.txt").c_str(), Widen(path).c_str(), nullptr));
    platform::SaveSettings settings;
    settings.keepingFolder = keeping.Path();
    platform::WriteFileAtomically(path, "new\r\n", {}, settings);
    CHECK(ReadWhole(folder / "two.txt") == "new\r\n");
    CHECK(keeping.Names().empty());
    // Where the temporary folder cannot take the copy, nothing is written and
    // the error names the copy, not the file.
    settings.keepingFolder = folder / "missing";
    const std::string message =
        MessageOf<EFCreateError>([&] { platform::WriteFileAtomically(path, "newer\r\n", {}, settings); });
    CHECK(message.rfind("Cannot create file " + folder / "missing\\.one.txt.files_suite-", 0) == 0);
    CHECK(ReadWhole(path) == "new\r\n");
}
