#pragma once
// The decisions behind saving a file safely, apart from the system calls that
// carry them out, so that every system's file code takes the same ones.
//
// A save normally replaces the file atomically: the text goes to a temporary
// file beside it, which takes the old file's name only once it is complete. Where
// that way is closed or would be wrong, the file is written in place instead,
// its old bytes kept aside first so that a failed write can put them back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

using UserId = std::uint32_t;

// Who saves: the user, and whether the system lets that user act on other
// users' files (the superuser, or a process with the right to do so).
struct Saver {
    UserId user = 0;
    bool overridesOwnership = false;
};

// What the system tells about a file that a save is about to replace, and the
// folder that holds it.
struct ReplacedFileFacts {
    std::uint64_t linkCount = 1;
    UserId owner = 0;
    bool folderSticky = false;
    UserId folderOwner = 0;
    // The system would refuse to put another file in its place already: on
    // Windows, another program holds it open without sharing its deletion.
    bool replacementRefused = false;
};

enum class SaveWay { ReplaceAtomically, WriteInPlace };

// The way to begin saving over an existing file. A file with more than one name
// is written in place, or its other names would keep the old text; so is a
// file in a sticky folder whose renaming the system refuses to this user, and
// one that the system would not let be replaced at all.
SaveWay FirstSaveWay(const ReplacedFileFacts& file, const Saver& saver);

// The step at which an atomic replacement can fail.
enum class ReplacementStep { CreateTemporary, WriteTemporary, Rename };

// What a failed atomic replacement of an existing file goes on with. Where the
// folder refuses a new file or the rename, the file is written in place; where
// writing the text itself failed, writing it again elsewhere would fail as well,
// and the save fails with the old file untouched.
enum class AfterFailedReplacement { WriteInPlace, Fail };
AfterFailedReplacement NextAfterFailedReplacement(ReplacementStep step, bool fileExists);

// Where a save in place keeps the old bytes while it writes. They always go to
// a flushed copy in the temporary folder before the file is touched, so that a
// kill or a crash leaves them on disk; up to the limit they are also held in
// memory, from where a failed write puts them back without reading the copy.
inline constexpr std::uint64_t kOldBytesInMemoryLimit = std::uint64_t(512) << 20;
enum class OldBytesPlace { Memory, TemporaryFolder };
OldBytesPlace PlaceForOldBytes(std::uint64_t size, std::uint64_t inMemoryLimit = kOldBytesInMemoryLimit);

// The system's temporary folder, as each system's file layer knows it without
// reading the environment: /tmp on POSIX systems, GetTempPathW on Windows.
std::string SystemTemporaryFolder();

// The name of the running program, which marks the files it makes: the
// executable's name without its extension, as each system's file layer finds it.
std::string ProgramName();

class FileAccess;
using OldTextKept = std::function<void(FileAccess& file, const std::shared_ptr<FileAccess>& copy)>;

// How a save may be steered, by a test or a caller with reasons of its own:
// where a save in place keeps the old bytes (empty: the system's temporary
// folder) and up to what size it also holds them in memory.
struct SaveSettings {
    std::uint64_t oldBytesInMemoryLimit = kOldBytesInMemoryLimit;
    std::string keepingFolder;
    // A save in place calls this once the old bytes are in their copy and
    // before the file is touched, so that whoever still reads the file's old
    // bytes (a text that lies in its file) reads them from the copy instead.
    // The copy stays readable for as long as it is held, its name gone.
    OldTextKept oldTextKept;
};

// The message of a save in place that could neither write the new text nor
// put the old one back: the failure, and where the old text is kept.
std::string OldTextKeptText(const std::string& keptPath);

// The permission bits a replacement takes: the old file's, less the set-user-ID
// bit when the replacement could not keep the old owner and the set-group-ID
// bit when it could not keep the group, so that no one gains a right by saving.
unsigned ReplacementMode(unsigned oldMode, bool ownerKept, bool groupKept);

// The rule by which the system protects users from links planted in shared
// folders: in a sticky folder that everyone may write to, a symbolic link is
// followed only when it belongs to the follower or to the folder's owner.
struct LinkFacts {
    UserId linkOwner = 0;
    bool folderSticky = false;
    bool folderWorldWritable = false;
    UserId folderOwner = 0;
};
bool MayFollowLink(const LinkFacts& link, UserId follower);

// The name of the temporary file that a program saving a file named fileName
// makes: ".NAME.PROGRAM-XXXXXX", the X's being the unique part. A person
// recognises it, what it belongs to and who made it; it is hidden, and ends in
// no extension that another program would take for a document. The name is
// cut, at a character boundary, so that the whole stays within maxLength bytes.
inline constexpr std::size_t kUniquePartLength = 6;
std::string TemporaryFileName(std::string_view fileName, std::string_view programName, std::string_view uniquePart,
                              std::size_t maxLength = 255);
// A unique part made of letters and digits from a random number.
std::string UniquePart(std::uint64_t random);
// A number for a unique part: different at each call, and between processes.
std::uint64_t UniqueNumber();

}  // namespace platform
