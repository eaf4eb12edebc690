// How long plain text files take to load and save, against a floor that any
// loader pays: reading the file, making its line breaks CR LF and checking that
// it is UTF-8. Opening as the program does (reading, then handing the bytes to
// DecodeText) and each step on its own are shown as multiples of that floor,
// for 10 MB and 100 MB files with LF and CR LF breaks, and for one
// Windows-1252 file that is not valid UTF-8. The last column, the time to fill
// a new buffer of the file's size, shows what the machine charges for fresh
// memory, which every step that makes a new string pays.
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
        ::link(savedPath.c_str(), linkedPath.c_str());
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
    ::rmdir(folder.c_str());
    std::printf("(median of 11 runs for 10 MB, 5 for 100 MB; the file is in the page cache; checksum %zu)\n",
                sink % 10);
    return 0;
}
