#include "platform/text/file_block_scan.h"

#include "platform/text/ansi_code_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVRA_SCAN_SSE2 1
#endif

namespace platform {

namespace {

// x86-64 does not guarantee a population count instruction, and std::popcount
// would then be a library call.
constexpr std::uint32_t CountBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return std::uint32_t((x * 0x0101010101010101ull) >> 56);
}

constexpr std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

// A Fletcher sum over 16-byte pieces in two lanes of 64-bit words: the first
// sums of each lane catch any change of a word, the second (sums of the first)
// any change of their order. Both paths below take the same words in the same
// lanes, so they give the same checksum.
struct Checksum {
#if KELVRA_SCAN_SSE2
    __m128i sum = _mm_setzero_si128(), sumOfSums = _mm_setzero_si128();
    void Add(const char* p) {
        sum = _mm_add_epi64(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        sumOfSums = _mm_add_epi64(sumOfSums, sum);
    }
    std::uint64_t Finish(std::uint64_t length) const {
        alignas(16) std::uint64_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 2), sumOfSums);
        return Fold(length, lanes);
    }
#else
    static std::uint64_t LoadWord(const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    std::uint64_t lanes[4] = {};
    void Add(const char* p) {
        lanes[0] += LoadWord(p);
        lanes[1] += LoadWord(p + 8);
        lanes[2] += lanes[0];
        lanes[3] += lanes[1];
    }
    std::uint64_t Finish(std::uint64_t length) const { return Fold(length, lanes); }
#endif
    // The bytes after the last whole piece, as one more piece padded with zeros.
    void AddTail(const char* p, std::size_t count) {
        if (count == 0) return;
        char piece[16] = {};
        std::memcpy(piece, p, count);
        Add(piece);
    }
    static std::uint64_t Fold(std::uint64_t length, const std::uint64_t* lanes) {
        std::uint64_t h = Mix(length ^ 0x6B656C7672610000ull);
        for (int i = 0; i < 4; ++i) h = Mix(h ^ lanes[i]);
        return h;
    }
};

// Line breaks and high bytes of 64 bytes: bit i for the byte at offset i.
struct Marks {
    std::uint64_t cr = 0, lf = 0, high = 0;
};

#if KELVRA_SCAN_SSE2
// The checksum takes the same 16 bytes while they are in a register.
inline Marks MarksOf(const char* p, Checksum& checksum) {
    Marks marks;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        checksum.sum = _mm_add_epi64(checksum.sum, bytes);
        checksum.sumOfSums = _mm_add_epi64(checksum.sumOfSums, checksum.sum);
        const auto bits = [i](int mask) { return std::uint64_t(std::uint16_t(mask)) << (16 * i); };
        marks.cr |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        marks.lf |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        marks.high |= bits(_mm_movemask_epi8(bytes));
    }
    return marks;
}
#else
// Each word of eight bytes is tested at once and its eight results gathered
// into one byte of the mask by a multiplication.
inline Marks MarksOf(const char* p, Checksum& checksum) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full, kHighBits = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t word) { return ~(((word & kLowBits) + kLowBits) | word | kLowBits); };
    const auto gather = [](std::uint64_t flags) { return ((flags >> 7) * 0x0102040810204080ull) >> 56; };
    Marks marks;
    for (int i = 0; i < 4; ++i) checksum.Add(p + 16 * i);
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word = 0;
        for (int b = 7; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(p[8 * i + b]);
        marks.cr |= gather(zeroBytes(word ^ 0x0D0D0D0D0D0D0D0Dull)) << (8 * i);
        marks.lf |= gather(zeroBytes(word ^ 0x0A0A0A0A0A0A0A0Aull)) << (8 * i);
        marks.high |= gather(word & kHighBits) << (8 * i);
    }
    return marks;
}
#endif

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

CodePageGrowth CodePageGrowthOf(TextEncoding singleByteEncoding) {
    CodePageGrowth growth{};
    const CodePageHighHalf* page = LosslessCodePage(CodePageOf(singleByteEncoding));
    if (!page) return growth;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
        const char16_t c = (*page)[byte - 0x80];
        growth[byte] = c < 0x80 ? 0 : c < 0x800 ? 1 : 2;
    }
    return growth;
}

std::uint64_t BlockChecksum(std::string_view bytes) {
    Checksum checksum;
    std::size_t at = 0;
    for (; bytes.size() - at >= 16; at += 16) checksum.Add(bytes.data() + at);
    checksum.AddTail(bytes.data() + at, bytes.size() - at);
    return checksum.Finish(bytes.size());
}

ScannedBlock ScanBlock(std::string_view bytes, std::uint64_t offset, const CodePageGrowth& growth) {
    ScannedBlock block;
    block.offset = offset;
    block.length = std::uint32_t(bytes.size());
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    Checksum checksum;
    std::uint64_t anyHigh = 0;
    std::uint32_t breaks = 0, lone = 0, grown = 0;
    // A block never begins with the LF of a CR before it, nor ends with a CR
    // whose LF follows: its breaks are its own.
    std::uint64_t crBefore = 0;
    for (; end - p >= 64; p += 64) {
        const Marks m = MarksOf(p, checksum);
        if ((m.cr | m.lf) != 0) {
            const std::uint64_t lfAfter = (m.lf >> 1) | (std::uint64_t(end - p > 64 && p[64] == '\n') << 63);
            const std::uint64_t loneLf = m.lf & ~((m.cr << 1) | crBefore);
            const std::uint64_t loneCr = m.cr & ~lfAfter;
            breaks += CountBits(m.lf) + CountBits(loneCr);
            lone += CountBits(loneLf | loneCr);
        }
        crBefore = m.cr >> 63;
        if (m.high != 0) {
            anyHigh |= m.high;
            for (std::uint64_t high = m.high; high != 0; high &= high - 1)
                grown += growth[static_cast<unsigned char>(p[std::countr_zero(high)])];
        }
    }
    const char* const tail = p;
    bool afterCr = crBefore != 0;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            ++breaks;
            if (!afterCr) ++lone;
        } else if (c == '\r' && (p + 1 == end || p[1] != '\n')) {
            ++breaks;
            ++lone;
        }
        if (c >= 0x80) {
            anyHigh = 1;
            grown += growth[c];
        }
        afterCr = c == '\r';
    }
    p = tail;
    for (; end - p >= 16; p += 16) checksum.Add(p);
    checksum.AddTail(p, std::size_t(end - p));
    block.breaks = breaks;
    block.loneBreaks = lone;
    block.codePageGrowth = grown;
    block.ascii = anyHigh == 0;
    block.utf8 = block.ascii || IsValidUtf8(bytes);
    block.checksum = checksum.Finish(bytes.size());
    return block;
}

std::uint64_t BlockBoundary(std::string_view window, std::uint64_t windowOffset, std::uint64_t nominal,
                            std::uint64_t fileSize) {
    if (nominal == 0) return 0;
    if (nominal >= fileSize) return fileSize;
    const auto at = [&](std::uint64_t offset) { return static_cast<unsigned char>(window[offset - windowOffset]); };
    std::uint64_t boundary = nominal;
    for (int step = 0; step < 3 && boundary > 0 && IsContinuation(at(boundary)); ++step) --boundary;
    if (boundary > 0 && at(boundary) == '\n' && at(boundary - 1) == '\r') --boundary;
    return boundary;
}

std::size_t BlockCountOf(std::uint64_t fileSize, std::size_t blockSize) {
    return std::size_t((fileSize + blockSize - 1) / blockSize);
}

ByteRange BytesToScanBlock(std::size_t index, std::uint64_t fileSize, std::size_t blockSize) {
    const std::uint64_t nominal = std::uint64_t(index) * blockSize;
    return {nominal < 4 ? 0 : nominal - 4, std::min<std::uint64_t>(fileSize, nominal + blockSize + 1)};
}

ScannedBlock ScanBlockAt(std::size_t index, std::string_view bytes, std::uint64_t fileSize, std::size_t blockSize,
                         const CodePageGrowth& growth) {
    const ByteRange range = BytesToScanBlock(index, fileSize, blockSize);
    const std::uint64_t nominal = std::uint64_t(index) * blockSize;
    const std::uint64_t begin = BlockBoundary(bytes, range.begin, nominal, fileSize);
    const std::uint64_t end = BlockBoundary(bytes, range.begin, nominal + blockSize, fileSize);
    return ScanBlock(bytes.substr(std::size_t(begin - range.begin), std::size_t(end - begin)), begin, growth);
}

std::vector<ScannedBlock> ScanBytes(std::string_view fileBytes, std::size_t blockSize, const CodePageGrowth& growth) {
    const std::size_t count = BlockCountOf(fileBytes.size(), blockSize);
    std::vector<ScannedBlock> blocks;
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ByteRange range = BytesToScanBlock(i, fileBytes.size(), blockSize);
        blocks.push_back(ScanBlockAt(i, fileBytes.substr(std::size_t(range.begin), std::size_t(range.end - range.begin)),
                                     fileBytes.size(), blockSize, growth));
    }
    return blocks;
}

TextEncoding DecideEncoding(std::span<const ScannedBlock> blocks, TextEncoding singleByteEncoding) {
    bool ascii = true;
    for (const ScannedBlock& block : blocks) {
        if (!block.utf8) return singleByteEncoding;
        ascii = ascii && block.ascii;
    }
    return ascii ? TextEncoding::Undecided : TextEncoding::Utf8;
}

namespace {

bool ReadAsUtf8(TextEncoding encoding) { return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Undecided; }

}  // namespace

SourceBlock SourceBlockOf(const ScannedBlock& block, TextEncoding encoding) {
    const std::uint32_t grown = ReadAsUtf8(encoding) ? 0 : block.codePageGrowth;
    return {block.length + block.loneBreaks + grown, block.breaks};
}

std::vector<SourceBlock> SourceBlocksOf(std::span<const ScannedBlock> blocks, TextEncoding encoding) {
    std::vector<SourceBlock> out;
    out.reserve(blocks.size());
    for (const ScannedBlock& block : blocks) out.push_back(SourceBlockOf(block, encoding));
    return out;
}

namespace {

// The offset of every break's CR in a text whose breaks are all CR LF pairs,
// so that each LF marks one.
std::vector<std::uint32_t> BreaksOf(std::string_view text) {
    std::vector<std::uint32_t> breaks;
    const char* const begin = text.data();
    for (const char *at = begin, *const stop = begin + text.size(); at < stop;) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(stop - at)));
        if (!lf) break;
        breaks.push_back(std::uint32_t(lf - 1 - begin));
        at = lf + 1;
    }
    return breaks;
}

}  // namespace

BlockText DecodeBlock(std::string_view bytes, TextEncoding encoding, std::string room) {
    BlockText block;
    block.text = ReadAsUtf8(encoding) ? NormalizeLineBreaks(bytes, std::move(room))
                                      : DecodeSingleByteText(bytes, encoding, std::move(room));
    block.breaks = BreaksOf(block.text);
    return block;
}

bool TextIsItsBytes(const ScannedBlock& block, TextEncoding encoding) {
    return block.loneBreaks == 0 && (block.ascii || (block.utf8 && ReadAsUtf8(encoding)));
}

BlockText BlockOfItsBytes(std::string&& bytes) {
    BlockText block;
    block.breaks = BreaksOf(bytes);
    block.text = std::move(bytes);
    return block;
}

}  // namespace platform
