#pragma once
// The functions of a file home, one set whatever the system: each home defines
// them (posix/, win32/) and installs the FileSystem below, which hands the
// core's calls to them. Only a home's files and the windowless home of the rule
// tests include this, so the core's own objects name none of these functions.
#include <memory>
#include <string>
#include <vector>

#include "platform/contract/file_system.h"

namespace platform::home {

std::string CurrentDirectory();
std::string ChangeDirectory(const std::string& directory);
DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask, ListingContent content);
std::vector<DriveEntry> ReadDriveEntries();
unsigned SystemAnsiCodePage();
unsigned SystemTextCodePage();
unsigned UsableProcessors();
void YieldThisThreadToTheWindow();
char32_t SystemUpperCase(char32_t c);
char32_t SystemLowerCase(char32_t c);
std::string SystemTemporaryFolder();
std::string ProgramName();
std::string ReadFileBytes(const std::string& path, const FileProgress& progress);
DecodedText ReadTextFile(const std::string& path, const FileProgress& progress);
std::unique_ptr<FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size);
void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress, const SaveSettings& settings);

namespace detail {

class HomeFileSystem final : public FileSystem {
public:
    std::string CurrentDirectory() override { return home::CurrentDirectory(); }
    std::string ChangeDirectory(const std::string& directory) override { return home::ChangeDirectory(directory); }
    DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask,
                                   ListingContent content) override {
        return home::ListDirectory(directory, mask, content);
    }
    std::vector<DriveEntry> ReadDriveEntries() override { return home::ReadDriveEntries(); }
    unsigned SystemAnsiCodePage() override { return home::SystemAnsiCodePage(); }
    unsigned SystemTextCodePage() override { return home::SystemTextCodePage(); }
    unsigned UsableProcessors() override { return home::UsableProcessors(); }
    void YieldThisThreadToTheWindow() override { home::YieldThisThreadToTheWindow(); }
    char32_t SystemUpperCase(char32_t c) override { return home::SystemUpperCase(c); }
    char32_t SystemLowerCase(char32_t c) override { return home::SystemLowerCase(c); }
    std::string SystemTemporaryFolder() override { return home::SystemTemporaryFolder(); }
    std::string ProgramName() override { return home::ProgramName(); }
    std::string ReadFileBytes(const std::string& path, const FileProgress& progress) override {
        return home::ReadFileBytes(path, progress);
    }
    DecodedText ReadTextFile(const std::string& path, const FileProgress& progress) override {
        return home::ReadTextFile(path, progress);
    }
    std::unique_ptr<FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size) override {
        return home::OpenFileToRead(path, size);
    }
    void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                  const SaveSettings& settings) override {
        home::SaveFile(path, runs, progress, settings);
    }
};

}  // namespace detail

// The FileSystem of this system's file home.
inline std::unique_ptr<FileSystem> NewHomeFileSystem() { return std::make_unique<detail::HomeFileSystem>(); }

}  // namespace platform::home
