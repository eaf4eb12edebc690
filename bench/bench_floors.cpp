#include "bench_floors.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t ZeroByteIn(std::uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// No CR, no LF and nothing above 0x7F among the word's bytes.
bool Plain(std::uint64_t word) {
    return ((word & kHighBits) | ZeroByteIn(word ^ ('\r' * kEveryByte)) | ZeroByteIn(word ^ ('\n' * kEveryByte))) == 0;
}

// The length of a well-formed UTF-8 sequence at p (not ASCII), or 0.
std::size_t SequenceAt(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (std::size_t(end - p) < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return length;
}

double Ms(long long ns) { return double(ns) / 1e6; }

}  // namespace

long long NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

double ProcessCpuMs() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double OpenFloorMs(const std::string& path, std::size_t& lines) {
    const long long start = NowNs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
    const std::size_t size = std::size_t(st.st_size);
    auto* in = static_cast<unsigned char*>(std::malloc(size + 8));
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, in + got, size - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);

    // While every break is CR LF already the text is the buffer read; from the
    // first lone break on it is written anew into a second one.
    unsigned char* out = nullptr;
    unsigned char* o = nullptr;
    std::vector<std::uint32_t> ends;
    bool valid = true;
    const unsigned char* p = in;
    const unsigned char* const end = in + got;
    const unsigned char* copiedTo = in;  // bytes before it are in out already, when out exists
    auto startCopying = [&] {
        if (out) return;
        out = static_cast<unsigned char*>(std::malloc(2 * got + 8));
        std::memcpy(out, in, std::size_t(p - in));
        o = out + (p - in);
        copiedTo = p;
    };
    auto flush = [&] {
        if (!out) return;
        std::memcpy(o, copiedTo, std::size_t(p - copiedTo));
        o += p - copiedTo;
        copiedTo = p;
    };
    auto here = [&] { return std::uint32_t(out ? std::size_t(o - out) + std::size_t(p - copiedTo) : std::size_t(p - in)); };
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (Plain(word)) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c == '\r' && p + 1 < end && p[1] == '\n') {
            ends.push_back(here());
            p += 2;
        } else if (c == '\r' || c == '\n') {
            startCopying();
            flush();
            ends.push_back(here());
            *o++ = '\r';
            *o++ = '\n';
            copiedTo = ++p;
        } else if (c >= 0x80) {
            const std::size_t length = SequenceAt(p, end);
            if (length == 0) valid = false;
            p += length ? length : 1;
        } else {
            ++p;
        }
    }
    flush();
    lines = ends.size() + (valid ? 1 : 0);
    std::free(out);
    std::free(in);
    return Ms(NowNs() - start);
}

double SaveFloorMs(const std::string& path, const std::string& bytes) {
    const long long start = NowNs();
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
    return Ms(NowNs() - start);
}

double MsUntilIdle(long long since) {
    // Busy is any 10 ms in which the process used more than half a core; idle
    // is 300 ms without such a moment. The caret's blink and other small
    // wake-ups take a millisecond or two and are no work left over.
    constexpr long long kStep = 10'000'000, kQuiet = 300'000'000;
    long long lastBusy = NowNs();
    long long at = lastBusy;
    double cpu = ProcessCpuMs();
    QTimer tick;
    tick.start(1);
    while (NowNs() - lastBusy < kQuiet) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const long long now = NowNs();
        if (now - at < kStep) continue;
        const double used = ProcessCpuMs();
        if (used - cpu > 0.5 * Ms(now - at)) lastBusy = now;
        at = now;
        cpu = used;
    }
    return Ms(lastBusy - since);
}

}  // namespace bench
