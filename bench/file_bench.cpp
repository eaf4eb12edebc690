// How long plain text files take to load and save, against a floor that any
// loader pays: reading the file, making its line breaks CR LF and checking that
// it is UTF-8. Opening as the program does (reading, then handing the bytes to
// DecodeText) and each step on its own are shown as multiples of that floor,
// for 10 MB and 100 MB files with LF and CR LF breaks, and for one
// Windows-1252 file that is not valid UTF-8. The last column, the time to fill
// a new buffer of the file's size, shows what the machine charges for fresh
// memory, which every step that makes a new string pays.
//
// A second table weighs the save in place, which a file with a second name
// takes, against the atomic save, at 100 MB and 1 GB: in place, the old text
// is first copied to a flushed file in the temporary folder (and, up to 512 MB,
// held in memory), then the new text written over the file and flushed.
//
//   file_bench [folder]    the files are made in a new folder inside it
//                          (default $TMPDIR or /tmp) and removed at the end.
#include "platform/text/text_files.h"

#include "bench_documents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bench::Breaks;
using bench::Content;
using bench::MakeText;

struct Sample {
    std::string name;
    std::size_t size;
    Breaks breaks;
    Content content;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time in milliseconds over the given number of runs.
double TimeMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = argc > 1 ? argv[1] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string folderTemplate = base + "/file_bench-XXXXXX";
    if (!::mkdtemp(folderTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;

    const std::vector<Sample> samples = {
        {"10 MB LF", 10u << 20, Breaks::Lf, Content::Utf8},
        {"10 MB CR LF", 10u << 20, Breaks::CrLf, Content::Utf8},
        {"10 MB 1252 LF", 10u << 20, Breaks::Lf, Content::Windows1252},
        {"100 MB LF", 100u << 20, Breaks::Lf, Content::Utf8},
        {"100 MB CR LF", 100u << 20, Breaks::CrLf, Content::Utf8},
        {"100 MB 1252 LF", 100u << 20, Breaks::Lf, Content::Windows1252},
    };

    std::printf("%-15s %9s %16s %16s %16s %16s %16s %12s %11s\n", "file", "floor", "open", "DecodeText",
                "EncodeText", "Write+fsync", "in place", "floor speed", "new buffer");
    std::size_t sink = 0;
    for (const Sample& sample : samples) {
        const std::string path = folder + "/sample.txt";
        const std::string savedPath = folder + "/saved.txt";
        platform::WriteFileAtomically(path, MakeText(sample.size, sample.breaks, sample.content));
        const int runs = sample.size > (50u << 20) ? 5 : 11;

        const double floorMs = TimeMs(runs, [&] {
            const std::string bytes = platform::ReadFileBytes(path);
            const std::string normalised = platform::NormalizeLineBreaks(bytes);
            sink += normalised.size() + platform::IsValidUtf8(normalised);
        });
        const double openMs = TimeMs(runs, [&] {
            sink += platform::DecodeText(platform::ReadFileBytes(path)).text.size();
        });
        const std::string bytes = platform::ReadFileBytes(path);
        const double decodeMs = TimeMs(runs, [&] { sink += platform::DecodeText(bytes).text.size(); });
        const platform::DecodedText decoded = platform::DecodeText(bytes);
        const double encodeMs = TimeMs(runs, [&] {
            sink += platform::EncodeText(decoded.text, decoded.encoding)->size();
        });
        const std::string encoded = *platform::EncodeText(decoded.text, decoded.encoding);
        const double writeMs = TimeMs(runs, [&] { platform::WriteFileAtomically(savedPath, encoded); });
        // A second name makes every save write the file in place, keeping its old
        // bytes aside first.
        const std::string linkedPath = folder + "/linked.txt";
        if (::link(savedPath.c_str(), linkedPath.c_str()) != 0) std::perror("file_bench: a second name");
        const double inPlaceMs = TimeMs(runs, [&] { platform::WriteFileAtomically(savedPath, encoded); });
        ::unlink(linkedPath.c_str());
        const double bufferMs = TimeMs(runs, [&] { sink += std::string(sample.size, 'x').size(); });

        char cells[6][32];
        std::snprintf(cells[0], sizeof cells[0], "%.1f ms", floorMs);
        const double steps[] = {openMs, decodeMs, encodeMs, writeMs, inPlaceMs};
        for (int i = 0; i < 5; ++i)
            std::snprintf(cells[i + 1], sizeof cells[i + 1], "%.1f ms %4.2fx", steps[i], steps[i] / floorMs);
        std::printf("%-15s %9s %16s %16s %16s %16s %16s %7.0f MB/s %8.1f ms\n", sample.name.c_str(), cells[0],
                    cells[1], cells[2], cells[3], cells[4], cells[5],
                    double(sample.size) / (1 << 20) / (floorMs / 1000), bufferMs);
        ::unlink(path.c_str());
        ::unlink(savedPath.c_str());
    }
    std::printf("(median of 11 runs for 10 MB, 5 for 100 MB; the file is in the page cache; checksum %zu)\n",
                sink % 10);

    std::printf("\n%-8s %14s %16s %22s\n", "size", "atomic save", "save in place", "in place, copy alone");
    for (const std::size_t size : {std::size_t(100) << 20, std::size_t(1) << 30}) {
        const std::string path = folder + "/saved.txt", linkedPath = folder + "/linked.txt";
        const std::string text = MakeText(size, Breaks::CrLf, Content::Utf8);
        platform::WriteFileAtomically(path, text);
        const int runs = size > (512u << 20) ? 3 : 5;
        const double atomicMs = TimeMs(runs, [&] { platform::WriteFileAtomically(path, text); });
        if (::link(path.c_str(), linkedPath.c_str()) != 0) std::perror("file_bench: a second name");
        const double inPlaceMs = TimeMs(runs, [&] { platform::WriteFileAtomically(path, text); });
        // With no memory for the old text, it is put back from the copy alone.
        platform::SaveSettings copyOnly;
        copyOnly.oldBytesInMemoryLimit = 0;
        const double copyOnlyMs = TimeMs(runs, [&] { platform::WriteFileAtomically(path, text, {}, copyOnly); });
        ::unlink(linkedPath.c_str());
        ::unlink(path.c_str());
        std::printf("%-8s %11.0f ms %10.0f ms %4.2fx %16.0f ms %4.2fx\n", size > (512u << 20) ? "1 GB" : "100 MB",
                    atomicMs, inPlaceMs, inPlaceMs / atomicMs, copyOnlyMs, copyOnlyMs / atomicMs);
    }
    std::printf("(median of 5 runs for 100 MB, 3 for 1 GB; every save is flushed to disk)\n");
    ::rmdir(folder.c_str());
    return 0;
}
