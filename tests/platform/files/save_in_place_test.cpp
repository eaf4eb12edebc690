// A save in place, as a table of the faults a file and the temporary folder can
// show, on files held in memory so that every moment can be looked at: after
// each change to the file or the folder, one whole text must be on disk where
// the user finds it (the file holds the old text or the new one, or a flushed
// copy under a flushed name holds the old one), and at the end the outcome,
// the error and what is left in the folder must be as the rule says.
#include "doctest.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_access.h"
#include "platform/files/save_in_place.h"
#include "platform/interface/exceptions.h"

using namespace platform;

namespace {

// A file in memory: what it holds now and what it held at its last flush, and
// the faults it is told to show.
class MemoryFile final : public FileAccess {
public:
    std::string bytes, flushed;
    std::optional<std::uint64_t> failAtByte;  // a write that reaches it stops there and fails
    bool faultLasts = true;                   // else the fault shows once
    bool readsFail = false;
    Room room = Room::Reserved;
    int writes = 0;
    std::function<void()> changed = [] {};

    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        if (readsFail) return std::nullopt;
        if (offset >= bytes.size()) return 0;
        const std::size_t got = std::min<std::size_t>(count, bytes.size() - std::size_t(offset));
        bytes.copy(into, got, std::size_t(offset));
        return got;
    }
    bool WriteAt(std::uint64_t offset, ByteRuns runs) override {
        ++writes;
        for (std::string_view run : runs) {
            for (char c : run) {
                if (failAtByte && offset >= *failAtByte) {
                    if (!faultLasts) failAtByte.reset();
                    changed();
                    return false;
                }
                if (offset >= bytes.size()) bytes.resize(std::size_t(offset) + 1);
                bytes[std::size_t(offset++)] = c;
            }
        }
        changed();
        return true;
    }
    Room Reserve(std::uint64_t size) override {
        if (room == Room::Reserved && size > bytes.size()) bytes.resize(std::size_t(size));
        changed();
        return room;
    }
    bool Truncate(std::uint64_t size) override {
        bytes.resize(std::size_t(size));
        changed();
        return true;
    }
    bool Flush() override {
        flushed = bytes;
        return true;
    }
    std::optional<std::uint64_t> Size() override { return bytes.size(); }
};

// A folder in memory, whose files outlive the save that made them.
class MemoryFolder final : public FileFolder {
public:
    struct Entry {
        std::shared_ptr<MemoryFile> file;
        bool nameFlushed = false;
    };
    std::map<std::string, Entry> entries;
    bool refusesFiles = false;
    bool filesFull = false;  // its files take no byte
    std::function<void()> changed = [] {};

    std::string PathOf(const std::string& name) const override { return "T:\\keep\\" + name; }
    std::unique_ptr<FileAccess> MakeFile(const std::string& name, Made& made) override {
        if (refusesFiles) {
            made = Made::Failed;
            return nullptr;
        }
        auto file = std::make_shared<MemoryFile>();
        if (filesFull) file->failAtByte = 0;
        file->changed = [this] { changed(); };
        entries[name] = {file, false};
        made = Made::Made;
        changed();
        // The save gets a handle on the folder's file, which stays here after it.
        struct Handle final : FileAccess {
            std::shared_ptr<MemoryFile> file;
            std::optional<std::size_t> ReadAt(std::uint64_t o, char* i, std::size_t c) override { return file->ReadAt(o, i, c); }
            bool WriteAt(std::uint64_t o, ByteRuns r) override { return file->WriteAt(o, r); }
            Room Reserve(std::uint64_t s) override { return file->Reserve(s); }
            bool Truncate(std::uint64_t s) override { return file->Truncate(s); }
            bool Flush() override { return file->Flush(); }
            std::optional<std::uint64_t> Size() override { return file->Size(); }
        };
        auto handle = std::make_unique<Handle>();
        handle->file = file;
        return handle;
    }
    bool FlushEntries() override {
        for (auto& [name, entry] : entries) entry.nameFlushed = true;
        return true;
    }
    bool Remove(const std::string& name) override {
        entries.erase(name);
        changed();
        return true;
    }
    // Whether a copy that survives a crash holds the text.
    bool KeepsDurably(const std::string& text) const {
        for (const auto& [name, entry] : entries)
            if (entry.nameFlushed && entry.file->flushed == text) return true;
        return false;
    }
};

enum class Ends { New, OldWithWriteError, OldWithKeptCopy, OldWithCreateErrorOfTheFile, OldWithCreateErrorOfTheCopy };

}  // namespace

TEST_CASE("aSaveInPlaceKeepsOneWholeTextOnDiskAtEveryMoment") {
    const std::string oldText(3000, 'o');
    const struct {
        const char* name;
        std::size_t newSize;
        std::optional<std::uint64_t> failAtByte;
        bool faultLasts;
        FileAccess::Room room;
        bool readsFail, folderRefuses, folderFull;
        Ends ends;
    } rows[] = {
        {"a longer text", 5000, {}, true, FileAccess::Room::Reserved, false, false, false, Ends::New},
        {"a shorter text, cut last", 1000, {}, true, FileAccess::Room::Reserved, false, false, false, Ends::New},
        {"no call to reserve room", 5000, {}, true, FileAccess::Room::Unsupported, false, false, false, Ends::New},
        {"an empty text", 0, {}, true, FileAccess::Room::Reserved, false, false, false, Ends::New},
        // No room: nothing is written at all.
        {"no room for the longer text", 5000, {}, true, FileAccess::Room::Refused, false, false, false,
         Ends::OldWithWriteError},
        // The write stops half-way; the old text goes back where it was.
        {"a write that fails once", 5000, 1000, false, FileAccess::Room::Unsupported, false, false, false,
         Ends::OldWithWriteError},
        {"a write that fails past the old text's end", 5000, 4000, true, FileAccess::Room::Unsupported, false, false,
         false, Ends::OldWithWriteError},
        // Not even the old text can go back: the copy stays and is named.
        {"a file that takes no more writes", 5000, 1000, true, FileAccess::Room::Reserved, false, false, false,
         Ends::OldWithKeptCopy},
        {"a file that cannot be read aside", 5000, {}, true, FileAccess::Room::Reserved, true, false, false,
         Ends::OldWithCreateErrorOfTheFile},
        {"a temporary folder that refuses a file", 5000, {}, true, FileAccess::Room::Reserved, false, true, false,
         Ends::OldWithCreateErrorOfTheCopy},
        {"a full temporary folder", 5000, {}, true, FileAccess::Room::Reserved, false, false, true,
         Ends::OldWithCreateErrorOfTheCopy},
    };
    for (const auto& row : rows) {
        for (const std::uint64_t inMemoryLimit : {kOldBytesInMemoryLimit, std::uint64_t(0)}) {
            const std::string rowName = row.name;
            CAPTURE(rowName);
            CAPTURE(inMemoryLimit);
            const std::string newText(row.newSize, 'n');
            MemoryFile file;
            file.bytes = file.flushed = oldText;
            MemoryFolder folder;
            folder.refusesFiles = row.folderRefuses;
            folder.filesFull = row.folderFull;
            int moments = 0;
            const auto check = [&] {
                ++moments;
                const bool whole = file.bytes == oldText || file.bytes == newText || folder.KeepsDurably(oldText);
                CHECK_MESSAGE(whole, "neither text is whole at moment ", moments);
            };
            folder.changed = check;

            // The faults start once the old text is kept: they are the target's.
            bool started = false;
            file.changed = [&] {
                if (!started) {
                    started = true;
                    file.failAtByte = row.failAtByte;
                    file.faultLasts = row.faultLasts;
                }
                check();
            };
            file.room = row.room;
            file.readsFail = row.readsFail;
            const std::string_view text = newText;
            const std::string_view runs[] = {text.substr(0, text.size() / 3), text.substr(text.size() / 3)};
            std::string error;
            try {
                SaveInPlace(file, runs, folder, {"T:\\docs\\a.txt", "a.txt", inMemoryLimit, {}});
            } catch (const EWriteError& e) {
                error = "write: " + e.Message();
            } catch (const EFCreateError& e) {
                error = "create: " + e.Message();
            }
            const std::string keptPath = folder.entries.empty() ? "" : folder.PathOf(folder.entries.begin()->first);
            switch (row.ends) {
            case Ends::New:
                CHECK(error.empty());
                CHECK(file.bytes.size() == newText.size());
                CHECK(file.bytes == newText);
                CHECK(file.flushed == newText);
                CHECK(folder.entries.empty());
                break;
            case Ends::OldWithWriteError:
                CHECK(error == "write: Failed to Save Stream");
                CHECK(file.bytes == oldText);
                CHECK(file.flushed == oldText);
                CHECK(folder.entries.empty());
                if (row.room == FileAccess::Room::Refused) CHECK(file.writes == 0);
                break;
            case Ends::OldWithKeptCopy:
                REQUIRE(folder.entries.size() == 1);
                CHECK(error == "write: Failed to Save Stream. The old text is kept in " + keptPath);
                CHECK(keptPath.rfind("T:\\keep\\.a.txt.", 0) == 0);
                CHECK(folder.KeepsDurably(oldText));
                break;
            case Ends::OldWithCreateErrorOfTheFile:
                CHECK(error == "create: Cannot create file T:\\docs\\a.txt");
                CHECK(file.bytes == oldText);
                CHECK(file.writes == 0);
                CHECK(folder.entries.empty());
                break;
            case Ends::OldWithCreateErrorOfTheCopy:
                // The temporary folder failed, not the file: the error names the copy.
                CHECK(error.rfind("create: Cannot create file T:\\keep\\.a.txt.", 0) == 0);
                CHECK(file.bytes == oldText);
                CHECK(file.writes == 0);
                CHECK(folder.entries.empty());
                break;
            }
            CHECK((moments > 0 || row.folderRefuses));
        }
    }
}

TEST_CASE("theCopyOfTheOldTextIsOnDiskBeforeTheFileIsTouched") {
    // However long the old text, and whether or not memory holds it too.
    for (const std::uint64_t inMemoryLimit : {kOldBytesInMemoryLimit, std::uint64_t(0)}) {
        CAPTURE(inMemoryLimit);
        const std::string oldText(kFileBlockSize + 5, 'o');
        MemoryFile file;
        file.bytes = oldText;
        MemoryFolder folder;
        bool copyWasDurable = true;
        int changes = 0;
        file.changed = [&] {
            ++changes;
            copyWasDurable = copyWasDurable && folder.KeepsDurably(oldText);
        };
        const std::string newText = "new";
        const std::string_view runs[] = {newText};
        SaveInPlace(file, runs, folder, {"/docs/a.txt", "a.txt", inMemoryLimit, {}});
        CHECK(changes > 0);
        CHECK(copyWasDurable);
        CHECK(file.bytes == newText);
        CHECK(folder.entries.empty());
    }
}
