// How long the file list takes to read a directory of 100,000 entries, against
// the least that any listing must do: read the entries and match their names;
// then how long the real directory list and file list keep the window busy
// when the user enters that directory (rows built, files read, both painted).
// Usage: file_list_bench [directory in which to build the test directory]
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/forms.h"
#include "platform/qt/native_qt.h"

#include <QApplication>
#include <QListView>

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
            if (symlink("Entry 000001.dat", path.c_str()) != 0) std::perror("file_list_bench: a link");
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

// The two lists of a file selector, as wide as a narrow side panel.
const char* const kListsDefinition = R"(
object Lists: TForm
  ClientWidth = 161
  ClientHeight = 420
  Visible = True
  object Directories: TDirectoryListBox
    Left = 0
    Top = 0
    Width = 161
    Height = 161
    FileList = Files
    ItemHeight = 16
  end
  object Files: TFileListBox
    Left = 0
    Top = 164
    Width = 161
    Height = 245
    ItemHeight = 13
    Mask = '*.txt'
  end
end
)";

void PaintNow(TControl& control) {
    static_cast<QListView*>(qtplatform::WidgetOf(control))->viewport()->repaint();
}

// Entering the directory from its parent, as a double-click on its row does,
// until both lists have painted their new rows.
void BenchEnteringTheDirectory(const std::string& directory) {
    const std::string parent = directory.substr(0, directory.rfind('/'));
    if (chdir(parent.c_str()) != 0) {
        std::perror(parent.c_str());
        return;
    }
    TForm form(Application);
    TDirectoryListBox* directories = nullptr;
    TFileListBox* files = nullptr;
    platform::PublishedTable published;
    published.Field("Directories", directories);
    published.Field("Files", files);
    platform::ReadComponent(form, "TForm", platform::ParseDefinition(kListsDefinition), published,
                            platform::StandardClasses());
    QApplication::processEvents();

    for (const char* maskText : {"*.txt", "*.*"}) {
        const platform::FileMask mask(maskText);
        files->SetMask(maskText);
        std::size_t bareCount = 0;
        const double bare = MedianMilliseconds([&] { return BareReadAndMatch(directory, mask); }, bareCount);
        std::vector<double> times;
        for (int run = 0; run <= kRuns; ++run) {
            // The way back to the parent sets up the run and is not timed.
            directories->SetDirectory(parent);
            PaintNow(*directories);
            PaintNow(*files);
            const auto start = std::chrono::steady_clock::now();
            directories->SetDirectory(directory);
            PaintNow(*directories);
            PaintNow(*files);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (run > 0) times.push_back(ms);  // the first run fills the caches
        }
        std::sort(times.begin(), times.end());
        const double entering = times[times.size() / 2];
        std::printf("enter, mask %-6s bare readdir+match %7.1f ms; rows, files and paint %7.1f ms "
                    "(%zu files, %zu rows)  ratio %.2f\n",
                    maskText, bare, entering, files->Items().size(), directories->Rows().size(), entering / bare);
    }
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

    {
        TApplication application;
        BenchEnteringTheDirectory(directory);
    }

    nftw(directory.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
