#pragma once
// What a home gives the core of its system's files: directories, drives, the
// code page and letter case that names and texts are read in, and reading and
// saving whole files. The functions that the rest of the platform calls
// (platform::ListDirectory, platform::ReadTextFile, platform::WriteFileAtomically
// and the others) pass through the installed home's FileSystem.
#include <cstdint>
#include <string>
#include <vector>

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
    virtual char32_t SystemUpperCase(char32_t c) = 0;
    virtual char32_t SystemLowerCase(char32_t c) = 0;

    virtual std::string ReadFileBytes(const std::string& path, const FileProgress& progress) = 0;
    virtual DecodedText ReadTextFile(const std::string& path, const FileProgress& progress) = 0;
    // Saves the runs, in order, as the file's whole content, as
    // WriteFileAtomically promises (text_files.h). A home that keeps the old
    // bytes aside for a save in place keeps them in memory up to
    // oldBytesInMemoryLimit; one that needs no limit ignores it.
    virtual void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                          std::uint64_t oldBytesInMemoryLimit) = 0;
};

}  // namespace platform
