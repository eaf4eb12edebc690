#pragma once
// Real files in a fresh folder for the Windows file layer's cases.
#include <string>
#include <vector>

#include "platform/win32/native_win32.h"

namespace files_suite {

// A new empty folder below the run's work folder, removed with its files at
// the end of the case.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder, without a trailing backslash, in UTF-8.
    const std::string& Path() const { return path_; }
    // The folder joined with a name, in UTF-8.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // The names in the folder, "." and ".." left out, in the system's order.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);
DWORD AttributesOf(const std::string& path);
DWORD LinkCountOf(const std::string& path);
// The named environment variable, or empty.
std::string Environment(const char* name);

}  // namespace files_suite
