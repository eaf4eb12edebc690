#pragma once
// What a home gives the core of its system's files: directories, drives, the
// code page and letter case that names and texts are read in, where its
// temporary files go and what marks them, and reading and saving whole files.
// The functions that the rest of the platform calls (platform::ListDirectory,
// platform::ReadTextFile, platform::WriteFileAtomically, platform::ProgramName
// and the others) pass through the installed home's FileSystem. How a file is
// read and decoded and how a save in place keeps the old text are the core's
// rules (text_files.h, save_in_place.h); a home opens the file and runs them
// over its own primitives (file_access.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_save_rules.h"
#include "platform/files/file_system_rules.h"
#include "platform/text/text_files.h"

namespace platform {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::string CurrentDirectory() = 0;
    virtual std::string ChangeDirectory(const std::string& directory) = 0;
    virtual DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask,
                                           ListingContent content) = 0;
    virtual std::vector<DriveEntry> ReadDriveEntries() = 0;

    virtual unsigned SystemAnsiCodePage() = 0;
    virtual unsigned SystemTextCodePage() = 0;
    // How many processors this process may run on (its affinity, not the machine's count).
    virtual unsigned UsableProcessors() = 0;
    // Lets the calling thread, one that works behind the window, give way to
    // the window's own thread whenever both want a processor.
    virtual void YieldThisThreadToTheWindow() = 0;
    virtual char32_t SystemUpperCase(char32_t c) = 0;
    virtual char32_t SystemLowerCase(char32_t c) = 0;

    virtual std::string SystemTemporaryFolder() = 0;
    virtual std::string ProgramName() = 0;

    // Open the file and read it through the core's ReadBytesFrom and
    // ReadTextFrom (text_files.h), which know how a file is read and decoded.
    virtual std::string ReadFileBytes(const std::string& path, const FileProgress& progress) = 0;
    virtual DecodedText ReadTextFile(const std::string& path, const FileProgress& progress) = 0;
    // Opens the file as OpenFileToRead promises (text_files.h).
    virtual std::unique_ptr<FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size) = 0;
    // Saves the runs, in order, as the file's whole content, as
    // WriteFileAtomically promises (text_files.h), a save in place steered by
    // the settings.
    virtual void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                          const SaveSettings& settings) = 0;
};

}  // namespace platform
