// The installed home, and the platform's file functions passed on to it.
#include "platform/contract/integration.h"

#include <cstdio>
#include <cstdlib>

#include "platform/text/ansi_code_pages.h"
#include "platform/text/char_case.h"
#include "platform/files/file_save_rules.h"
#include "platform/interface/filectrl.h"

namespace platform {

namespace {

// Constant-initialised, so that a home installed while static objects are
// made finds it ready, whichever object file comes first.
Integration* installed = nullptr;

}  // namespace

void InstallIntegration(Integration& integration) { installed = &integration; }

Integration& Home() {
    if (!installed) {
        std::fputs("kelvra: the program was linked without a home for its class library\n", stderr);
        std::abort();
    }
    return *installed;
}

std::string CurrentDirectory() { return Home().Files().CurrentDirectory(); }

std::string ChangeDirectory(const std::string& directory) { return Home().Files().ChangeDirectory(directory); }

DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask, ListingContent content) {
    return Home().Files().ListDirectory(directory, mask, content);
}

std::vector<DriveEntry> ReadDriveEntries() { return Home().Files().ReadDriveEntries(); }

unsigned SystemAnsiCodePage() { return Home().Files().SystemAnsiCodePage(); }

unsigned UsableProcessors() { return std::max(1u, Home().Files().UsableProcessors()); }

void YieldThisThreadToTheWindow() { Home().Files().YieldThisThreadToTheWindow(); }

char32_t SystemUpperCase(char32_t c) { return Home().Files().SystemUpperCase(c); }

char32_t SystemLowerCase(char32_t c) { return Home().Files().SystemLowerCase(c); }

std::string ReadFileBytes(const std::string& path, const FileProgress& progress) {
    return Home().Files().ReadFileBytes(path, progress);
}

DecodedText ReadTextFile(const std::string& path, const FileProgress& progress) {
    return Home().Files().ReadTextFile(path, progress);
}

std::unique_ptr<FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size) {
    return Home().Files().OpenFileToRead(path, size);
}

unsigned SystemTextCodePage() { return Home().Files().SystemTextCodePage(); }

std::string SystemTemporaryFolder() { return Home().Files().SystemTemporaryFolder(); }

std::string ProgramName() { return Home().Files().ProgramName(); }

// The other overloads lead to this one (text_files.cpp).
void WriteFileAtomically(const std::string& path, ByteRuns runs, const FileProgress& progress,
                         const SaveSettings& settings) {
    Home().Files().SaveFile(path, runs, progress, settings);
}

}  // namespace platform
