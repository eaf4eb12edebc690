#pragma once
// The POSIX file home's functions behind its FileSystem (file_system_posix.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_save_rules.h"
#include "platform/files/file_system_rules.h"
#include "platform/text/text_files.h"

namespace platform {
class FileSystem;
}

namespace platform::home {

std::string CurrentDirectory();
std::string ChangeDirectory(const std::string& directory);
DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask, ListingContent content);
std::vector<DriveEntry> ReadDriveEntries();
unsigned SystemAnsiCodePage();
unsigned SystemTextCodePage();
char32_t SystemUpperCase(char32_t c);
char32_t SystemLowerCase(char32_t c);
std::string SystemTemporaryFolder();
std::string ProgramName();
std::string ReadFileBytes(const std::string& path, const FileProgress& progress);
DecodedText ReadTextFile(const std::string& path, const FileProgress& progress);
void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress, const SaveSettings& settings);

// The FileSystem that the POSIX homes install.
std::unique_ptr<FileSystem> NewPosixFileSystem();

}  // namespace platform::home
