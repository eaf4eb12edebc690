// How fast a file is cut into the blocks of a text source: the scan of 1 GB of
// ASCII text, warm in the page cache, on one thread and on every core but one,
// beside two floors that any reader of the file pays: reading it to nothing
// (what cat > /dev/null does) and counting its LFs with memchr on one thread.
// The scan of bytes already in memory shows the scan's own cost per core, the
// checksum included.
//
//   file_scan_bench [folder]    the file is made in the folder (default $TMPDIR
//                               or /tmp) and removed at the end.
#include "platform/text/file_block_scan.h"
#include "platform/text/file_scan.h"
#include "platform/text/text_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kFileSize = 1ull << 30;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

// Lines of 20 to 99 characters, as prose and code have them.
std::string MakeChunk(std::size_t size, const char* lineBreak) {
    std::string chunk;
    chunk.reserve(size + 128);
    unsigned seed = 12345;
    while (chunk.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 20 + (seed >> 16) % 80;
        for (std::size_t i = 0; i < length; ++i) chunk += char('a' + (i * 7 + seed) % 26);
        chunk += lineBreak;
    }
    chunk.resize(size);
    return chunk;
}

bool WriteFile(const std::string& path, const std::string& chunk) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    for (std::uint64_t done = 0; done < kFileSize; done += chunk.size())
        if (::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) {
            ::close(fd);
            return false;
        }
    return ::close(fd) == 0;
}

std::uint64_t ReadToNothing(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) total += std::uint64_t(got);
    ::close(fd);
    return total;
}

std::uint64_t CountLfs(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    std::uint64_t lines = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        const char* p = buffer.data();
        const char* const end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

std::uint64_t Scan(const std::string& path, unsigned threads) {
    std::uint64_t size = 0;
    std::shared_ptr<platform::FileAccess> file = platform::OpenFileToRead(path, size);
    platform::FileScan scan(file, size, {platform::kSourceBlockSize, threads});
    while (!scan.Wait(std::chrono::seconds(60)))
        if (scan.Failed()) return 0;
    std::uint64_t breaks = 0;
    for (const platform::ScannedBlock& block : scan.TakeBlocks(0)) breaks += block.breaks;
    return breaks;
}

double GBps(double ms, std::uint64_t bytes) { return double(bytes) / 1e9 / (ms / 1e3); }

}  // namespace

int main(int argc, char** argv) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : tmpdir && *tmpdir ? tmpdir : "/tmp";
    const std::string path = folder + "/kelvra-scan-bench-" + std::to_string(::getpid()) + ".txt";
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned allButOne = std::max(1u, cores - 1);
    std::printf("1 GB of ASCII text, warm; %u cores; GB/s (ms)\n", cores);
    std::printf("%-8s %16s %16s %16s %16s %18s\n", "breaks", "read to nothing", "memchr LFs", "scan, 1 thread",
                "scan, threads", "in memory, 1 core");
    for (const char* lineBreak : {"\r\n", "\n"}) {
        const std::string chunk = MakeChunk(8 << 20, lineBreak);
        if (!WriteFile(path, chunk)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ::unlink(path.c_str());
            return 1;
        }
        std::uint64_t sink = ReadToNothing(path);  // warms the cache
        const double readMs = TimeMs(3, [&] { sink += ReadToNothing(path); });
        const double lfMs = TimeMs(3, [&] { sink += CountLfs(path); });
        const double oneMs = TimeMs(3, [&] { sink += Scan(path, 1); });
        const double manyMs = TimeMs(3, [&] { sink += Scan(path, allButOne); });
        const platform::CodePageGrowth growth = platform::CodePageGrowthOf(platform::TextEncoding::Windows1252);
        const double memoryMs = TimeMs(5, [&] { sink += platform::ScanBytes(chunk, platform::kSourceBlockSize, growth).size(); });
        const auto cell = [](double ms, std::uint64_t bytes) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f (%.0f)", GBps(ms, bytes), ms);
            return std::string(text);
        };
        std::printf("%-8s %16s %16s %16s %16s %18s\n", lineBreak[0] == '\r' ? "CR LF" : "LF",
                    cell(readMs, kFileSize).c_str(), cell(lfMs, kFileSize).c_str(), cell(oneMs, kFileSize).c_str(),
                    cell(manyMs, kFileSize).c_str(), cell(memoryMs, chunk.size()).c_str());
        if (sink == 42) std::printf(" ");
    }
    ::unlink(path.c_str());
    return 0;
}
