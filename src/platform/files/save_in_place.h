#pragma once
// A save in place: the new text written over the file itself, for a file that
// cannot be replaced by another (it has other names, its folder takes no new
// file, its system refuses the rename). At every moment either the whole old
// text or the whole new text is on disk where the user can find it:
// - the old bytes go to a flushed copy in the keeping folder (the temporary
//   folder) before the file is touched;
// - the room for the longer of the two texts is taken before any byte is
//   written, so that no other writer can take the blocks of the old text
//   while the new one is written; where the file system cannot reserve room,
//   the new bytes are written over the old ones and the file is cut last;
// - a write that fails puts the old bytes back; only once the file holds one
//   whole text is the copy removed, and when neither text could be made whole
//   the error tells where the copy keeps the old one.
#include "platform/files/file_access.h"
#include "platform/files/file_save_rules.h"

#include <string>

namespace platform {

// Reads and writes go in blocks of this size, so that progress can be told
// often enough for a bar to move while costing nothing measurable.
inline constexpr std::size_t kFileBlockSize = 4 * 1024 * 1024;

// Writes the runs from offset in blocks, telling the progress after each.
bool WriteInBlocks(FileAccess& file, std::uint64_t offset, ByteRuns runs, const FileProgress& progress);

// What a save in place is told besides the file: the path that the user saved
// under (for the error texts), the file's own name (which the copy's name
// shows) and the memory limit for the old bytes.
struct InPlaceSave {
    std::string path;
    std::string fileName;
    std::uint64_t oldBytesInMemoryLimit = kOldBytesInMemoryLimit;
    OldTextKept oldTextKept;  // as SaveSettings has it
};

// Writes the bytes as the file's whole content. Throws EFCreateError naming
// the path when the file's bytes cannot be read aside, EFCreateError naming the
// copy when the keeping folder cannot take them, and in both cases nothing is
// written; EWriteError ("Failed to Save Stream") when the new text could not be
// written and the old one is back in the file; EWriteError with
// OldTextKeptText when not even that could be done and the copy remains.
void SaveInPlace(FileAccess& file, ByteRuns bytes, FileFolder& keeping, const InPlaceSave& save,
                 const FileProgress& progress = {});

}  // namespace platform
