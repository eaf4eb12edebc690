// How long the file list takes to read a directory of 100,000 entries, against
// the least that any listing must do: read the entries and match their names.
// Usage: file_list_bench [directory in which to build the test directory]
#include "platform/file_system_rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEntries = 100000;
constexpr int kRuns = 9;

// A directory like a large download or log folder: a quarter text files, the
// rest other files, a few subdirectories and links.
std::string BuildDirectory(const std::string& parent) {
    std::string templ = parent + "/file_list_bench.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const char* extensions[] = {".txt", ".dat", ".log", ".Doc"};
    for (int i = 0; i < kEntries; ++i) {
        char name[64];
        if (i % 1000 == 0)
            std::snprintf(name, sizeof name, "/Folder %06d", i);
        else
            std::snprintf(name, sizeof name, "/Entry %06d%s", i, extensions[i % 4]);
        const std::string path = templ + name;
        if (i % 1000 == 0) {
            mkdir(path.c_str(), 0755);
        } else if (i % 997 == 0) {
            symlink("Entry 000001.dat", path.c_str());
        } else {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) {
                std::perror(path.c_str());
                std::exit(1);
            }
            close(fd);
        }
    }
    return templ;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

std::size_t BareReadAndMatch(const std::string& directory, const platform::FileMask& mask) {
    std::vector<std::string> names;
    DIR* stream = opendir(directory.c_str());
    while (const dirent* entry = readdir(stream))
        if (entry->d_name[0] != '.' && mask.Matches(entry->d_name))
            names.emplace_back(entry->d_name);
    closedir(stream);
    return names.size();
}

double MedianMilliseconds(const std::function<std::size_t()>& work, std::size_t& result) {
    std::vector<double> times;
    work();  // the first run fills the caches
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = argc > 1 ? argv[1] : tmp ? tmp : "/tmp";
    const std::string directory = BuildDirectory(parent);
    std::printf("%d entries in %s, median of %d runs\n", kEntries, directory.c_str(), kRuns);

    for (const char* maskText : {"*.txt", "*.txt;*.doc;*.wri;*.rtf", "*.*"}) {
        const platform::FileMask mask(maskText);
        std::size_t bareCount = 0, filesCount = 0, bothCount = 0;
        const double bare = MedianMilliseconds([&] { return BareReadAndMatch(directory, mask); }, bareCount);
        const double files = MedianMilliseconds(
            [&] { return platform::ListDirectory(directory, mask, platform::ListingContent::Files).Files.size(); },
            filesCount);
        const double both = MedianMilliseconds(
            [&] {
                const auto listing =
                    platform::ListDirectory(directory, mask, platform::ListingContent::FilesAndSubdirectories);
                return listing.Files.size() + listing.Subdirectories.size();
            },
            bothCount);
        std::printf("mask %-24s bare readdir+match %7.1f ms (%zu names)\n", maskText, bare, bareCount);
        std::printf("  ListDirectory files          %7.1f ms (%zu files)   ratio %.2f\n", files, filesCount,
                    files / bare);
        std::printf("  ListDirectory files+subdirs  %7.1f ms (%zu entries) ratio %.2f\n", both, bothCount,
                    both / bare);
    }

    nftw(directory.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
