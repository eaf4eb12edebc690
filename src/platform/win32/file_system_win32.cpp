// The Windows file home as the core's FileSystem.
#include "platform/win32/file_system_win32.h"

#include <memory>

#include "platform/contract/file_system.h"

namespace platform::home {

namespace {

class WindowsFileSystem final : public FileSystem {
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
    void SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                  const SaveSettings& settings) override {
        home::SaveFile(path, runs, progress, settings);
    }
};

}  // namespace

std::unique_ptr<FileSystem> NewWindowsFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace platform::home
