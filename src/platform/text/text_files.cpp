#include "platform/text/text_files.h"

#include "platform/text/ansi_code_pages.h"
#include "platform/files/save_in_place.h"
#include "platform/interface/exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

struct Utf8Sequence {
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;
};

using Utf8Table = std::array<Utf8Sequence, 256>;

// The UTF-8 form of every byte's character in a code page; none needs more
// than three bytes, as every character of these pages is in the Basic
// Multilingual Plane.
Utf8Table MakeUtf8Table(const CodePageHighHalf& page) {
    Utf8Table table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = byte < 0x80 ? char32_t(byte) : char32_t(page[std::size_t(byte - 0x80)]);
        Utf8Sequence& s = table[std::size_t(byte)];
        if (c < 0x80) {
            s.bytes = {char(c), 0, 0};
            s.length = 1;
        } else if (c < 0x800) {
            s.bytes = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0};
            s.length = 2;
        } else {
            s.bytes = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            s.length = 3;
        }
    }
    return table;
}

const CodePageHighHalf& PageOf(TextEncoding encoding) { return *LosslessCodePage(CodePageOf(encoding)); }

const Utf8Table& Utf8TableOf(TextEncoding encoding) {
    static const Utf8Table tables[] = {
        MakeUtf8Table(PageOf(TextEncoding::Windows1250)), MakeUtf8Table(PageOf(TextEncoding::Windows1251)),
        MakeUtf8Table(PageOf(TextEncoding::Windows1252)), MakeUtf8Table(PageOf(TextEncoding::Windows1254)),
        MakeUtf8Table(PageOf(TextEncoding::Windows1256)), MakeUtf8Table(PageOf(TextEncoding::Windows1258)),
    };
    return tables[std::size_t(encoding) - std::size_t(TextEncoding::Windows1250)];
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t LoadWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The length of the run of ASCII bytes at the start of [p, end).
std::size_t AsciiRunLength(const char* p, const char* end) {
    const char* start = p;
    while (end - p >= 16 && ((LoadWord(p) | LoadWord(p + 8)) & kHighBits) == 0) p += 16;
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    return std::size_t(p - start);
}

// Decodes one UTF-8 sequence at p, which must not be ASCII. Returns its length,
// or 0 when the bytes are no well-formed sequence: a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, or a value past U+10FFFF.
std::size_t DecodeUtf8Sequence(const char* at, const char* end, char32_t& character) {
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const unsigned char lead = p[0];
    std::size_t length;
    char32_t c;
    // The allowed range of the second byte narrows for the leads whose full
    // range would let overlong forms, surrogates or too large values through.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (std::size_t(end - at) < length) return 0;
    if (p[1] < low || p[1] > high) return 0;
    c = (c << 6) | (p[1] & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    character = c;
    return length;
}

// Line breaks and high bytes are found 64 bytes at a time: one bit for each
// byte of the block, bit i for the byte at offset i.
constexpr std::size_t kBlock = 64;

struct BlockMarks {
    std::uint64_t cr = 0, lf = 0, high = 0;
};

// Whether a rewrite leaves bytes above 0x7F alone or decodes them from a
// single-byte code page.
enum class HighBytes { Kept, FromCodePage };

#if defined(__SSE2__) || defined(_M_X64)
template <HighBytes kHighBytes>
inline BlockMarks MarksOf(const char* block) {
    BlockMarks marks;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const auto bits = [i](int mask) { return std::uint64_t(std::uint16_t(mask)) << (16 * i); };
        marks.cr |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        marks.lf |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        if constexpr (kHighBytes == HighBytes::FromCodePage) marks.high |= bits(_mm_movemask_epi8(bytes));
    }
    return marks;
}
#else
// Without vector instructions, each word of eight bytes is tested at once and
// its eight results gathered into one byte of the mask by a multiplication.
template <HighBytes kHighBytes>
inline BlockMarks MarksOf(const char* block) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
    const auto zeroBytes = [](std::uint64_t word) { return ~(((word & kLowBits) + kLowBits) | word | kLowBits); };
    const auto gather = [](std::uint64_t flags) { return ((flags >> 7) * 0x0102040810204080ull) >> 56; };
    BlockMarks marks;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word = 0;
        for (int b = 7; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(block[8 * i + b]);
        marks.cr |= gather(zeroBytes(word ^ 0x0D0D0D0D0D0D0D0Dull)) << (8 * i);
        marks.lf |= gather(zeroBytes(word ^ 0x0A0A0A0A0A0A0A0Aull)) << (8 * i);
        if constexpr (kHighBytes == HighBytes::FromCodePage) marks.high |= gather(word & kHighBits) << (8 * i);
    }
    return marks;
}
#endif

// x86-64 does not guarantee a population count instruction, and std::popcount
// would then be a library call.
constexpr std::size_t CountBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return std::size_t((x * 0x0101010101010101ull) >> 56);
}

// Walks the bytes a block at a time and tells the sink, in order, about every
// lone LF (which needs a CR before it), every lone CR (which needs an LF after
// it) and, when asked, every byte above 0x7F. A block is only taken while 80
// bytes are left, so that the sink may read 16 bytes past any point of it; the
// rest is done byte by byte.
template <HighBytes kHighBytes, typename Sink>
void ForEachEvent(std::string_view bytes, Sink& sink) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t crBefore = 0;  // the last byte of the previous block was CR
    for (; end - p >= std::ptrdiff_t(kBlock + 16); p += kBlock) {
        const BlockMarks m = MarksOf<kHighBytes>(p);
        const std::uint64_t lfAfter = (m.lf >> 1) | (std::uint64_t(p[kBlock] == '\n') << 63);
        const std::uint64_t loneLf = m.lf & ~((m.cr << 1) | crBefore);
        const std::uint64_t loneCr = m.cr & ~lfAfter;
        crBefore = m.cr >> 63;
        sink.Block(p, loneLf, loneCr, m.high);
    }
    bool afterCr = crBefore != 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '\n' && !afterCr) sink.LoneLf(p);
        if (c == '\r' && (p + 1 == end || p[1] != '\n')) sink.LoneCr(p);
        if (kHighBytes == HighBytes::FromCodePage && static_cast<unsigned char>(c) >= 0x80) sink.High(p);
        afterCr = c == '\r';
    }
}

// Counts what a rewrite adds: a byte for each lone break, and for each high
// byte at most two, as none of the code page's characters takes more than
// three bytes in UTF-8.
struct GrowthCounter {
    std::size_t growth = 0;
    void Block(const char*, std::uint64_t loneLf, std::uint64_t loneCr, std::uint64_t high) {
        growth += CountBits(loneLf | loneCr) + 2 * CountBits(high);
    }
    void LoneLf(const char*) { ++growth; }
    void LoneCr(const char*) { ++growth; }
    void High(const char*) { growth += 2; }
};

// Writes the bytes with every line break made CR LF and each high byte it is
// told of replaced by its code page's character in UTF-8, through a pointer
// into a string sized ahead. Within a block, the bytes between two events are
// copied in fixed pieces of 16, which may read and write up to 15 bytes past
// the piece; the string has that much room at its end.
class Rewriter {
public:
    Rewriter(std::string_view bytes, char* out, const Utf8Table* table)
        : from_(bytes.data()), out_(out), table_(table) {}

    void Block(const char* block, std::uint64_t loneLf, std::uint64_t loneCr, std::uint64_t high) {
        std::uint64_t events = loneLf | loneCr | high;
        while (events) {
            const int i = std::countr_zero(events);
            events &= events - 1;
            const std::uint64_t bit = std::uint64_t(1) << i;
            const char* at = block + i;
            if (loneLf & bit) {
                CopyInPiecesUpTo(at);
                *out_++ = '\r';
            } else if (loneCr & bit) {
                CopyInPiecesUpTo(at + 1);
                *out_++ = '\n';
            } else {
                CopyInPiecesUpTo(at);
                WriteCodePageCharacter(at);
            }
        }
    }
    void LoneLf(const char* at) {
        CopyUpTo(at);
        *out_++ = '\r';
    }
    void LoneCr(const char* at) {
        CopyUpTo(at + 1);
        *out_++ = '\n';
    }
    void High(const char* at) {
        CopyUpTo(at);
        WriteCodePageCharacter(at);
    }
    // Copies what follows the last event; returns the end of the output.
    char* Finish(const char* end) {
        CopyUpTo(end);
        return out_;
    }

private:
    // Most lines are short, and fixed pieces beat a call to memcpy for them.
    void CopyInPiecesUpTo(const char* to) {
        const std::size_t length = std::size_t(to - from_);
        if (length > 128)
            std::memcpy(out_, from_, length);
        else
            for (std::size_t i = 0; i < length; i += 16) std::memcpy(out_ + i, from_ + i, 16);
        out_ += length;
        from_ = to;
    }
    void CopyUpTo(const char* to) {
        const std::size_t length = std::size_t(to - from_);
        std::memcpy(out_, from_, length);
        out_ += length;
        from_ = to;
    }
    void WriteCodePageCharacter(const char* at) {
        const Utf8Sequence& s = (*table_)[static_cast<unsigned char>(*at)];
        std::memcpy(out_, s.bytes.data(), s.bytes.size());
        out_ += s.length;
        from_ = at + 1;
    }

    const char* from_;
    char* out_;
    const Utf8Table* table_;  // the code page's characters; unused when high bytes are kept
};

template <HighBytes kHighBytes>
std::size_t CountGrowth(std::string_view bytes) {
    GrowthCounter counter;
    ForEachEvent<kHighBytes>(bytes, counter);
    return counter.growth;
}

// The result is sized from a count made first: a file of short LF lines would
// outgrow any guess and have to be copied again.
// `room` is a string whose memory the result may take.
template <HighBytes kHighBytes>
std::string Rewrite(std::string_view bytes, std::size_t growth, const Utf8Table* table = nullptr,
                    std::string room = {}) {
    std::string out = std::move(room);
    out.assign(bytes.size() + growth + 16, '\0');
    Rewriter rewriter(bytes, out.data(), table);
    ForEachEvent<kHighBytes>(bytes, rewriter);
    out.resize(std::size_t(rewriter.Finish(bytes.data() + bytes.size()) - out.data()));
    return out;
}

template <HighBytes kHighBytes>
std::string Rewrite(std::string_view bytes, const Utf8Table* table = nullptr, std::string room = {}) {
    return Rewrite<kHighBytes>(bytes, CountGrowth<kHighBytes>(bytes), table, std::move(room));
}

DecodedText DecodeSingleByte(std::string_view bytes) {
    const TextEncoding encoding = SingleByteEncodingOfSystem();
    return {DecodeSingleByteText(bytes, encoding), encoding, std::nullopt};
}

std::optional<std::string> EncodeSingleByte(std::string_view text, const CodePageHighHalf& page) {
    // No character takes fewer bytes in UTF-8 than in the code page, so the
    // result fits in the text's size.
    std::string bytes(text.size(), '\0');
    char* o = bytes.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const std::size_t run = AsciiRunLength(p, end);
        std::memcpy(o, p, run);
        o += run;
        p += run;
        if (p == end) break;
        char32_t c;
        const std::size_t length = DecodeUtf8Sequence(p, end, c);
        if (length == 0) return std::nullopt;
        const std::optional<unsigned char> byte = CodePageByte(page, c);
        if (!byte) return std::nullopt;
        *o++ = char(*byte);
        p += length;
    }
    bytes.resize(std::size_t(o - bytes.data()));
    return bytes;
}

}  // namespace

std::string NormalizeLineBreaks(std::string_view bytes, std::string room) {
    return Rewrite<HighBytes::Kept>(bytes, nullptr, std::move(room));
}

std::string DecodeSingleByteText(std::string_view bytes, TextEncoding singleByteEncoding, std::string room) {
    return Rewrite<HighBytes::FromCodePage>(bytes, &Utf8TableOf(singleByteEncoding), std::move(room));
}

namespace {

enum class Utf8Kind { Ascii, Utf8, Invalid };

Utf8Kind KindOf(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    Utf8Kind kind = Utf8Kind::Ascii;
    while (p < end) {
        p += AsciiRunLength(p, end);
        if (p == end) break;
        char32_t c;
        const std::size_t length = DecodeUtf8Sequence(p, end, c);
        if (length == 0) return Utf8Kind::Invalid;
        kind = Utf8Kind::Utf8;
        p += length;
    }
    return kind;
}

// A text of ASCII alone has no encoding of its own: it reads the same in all.
TextEncoding EncodingOf(Utf8Kind kind) { return kind == Utf8Kind::Ascii ? TextEncoding::Undecided : TextEncoding::Utf8; }

enum class ByteOrder { Little, Big };

std::optional<ByteOrder> ByteOrderMark(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
    if (first == 0xFF && second == 0xFE) return ByteOrder::Little;
    if (first == 0xFE && second == 0xFF) return ByteOrder::Big;
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The UTF-16 after a byte order mark as UTF-8, or nullopt when it is not
// well-formed (an odd byte at the end, a surrogate without its partner): such a
// file is read as any other, so that not a byte of it is lost.
std::optional<std::string> Utf16ToUtf8(std::string_view units, ByteOrder order) {
    if (units.size() % 2 != 0) return std::nullopt;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
        return char16_t(order == ByteOrder::Little ? a | b << 8 : a << 8 | b);
    };
    std::string out;
    out.reserve(units.size() / 2 * 3 / 2);
    for (std::size_t i = 0; i < units.size(); i += 2) {
        char32_t c = unitAt(i);
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= units.size()) return std::nullopt;
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<DecodedText> DecodeUtf16(std::string_view fileBytes) {
    const std::optional<ByteOrder> order = ByteOrderMark(fileBytes);
    if (!order) return std::nullopt;
    const std::optional<std::string> utf8 = Utf16ToUtf8(fileBytes.substr(2), *order);
    if (!utf8) return std::nullopt;
    // CR and LF are the UTF-8 bytes of the units 0x0D and 0x0A alone.
    return DecodedText{NormalizeLineBreaks(*utf8),
                       *order == ByteOrder::Little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, std::nullopt};
}

// Whether encoded text begins with the byte order mark; a text encoded in
// parts has it only before the first.
enum class Mark { Written, Left };

std::optional<std::string> EncodeUtf16(std::string_view text, ByteOrder order, Mark mark = Mark::Written) {
    std::string bytes;
    bytes.reserve(2 + text.size() * 2);
    const auto put = [&](char32_t unit) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        if (order == ByteOrder::Little) {
            bytes += low;
            bytes += high;
        } else {
            bytes += high;
            bytes += low;
        }
    };
    if (mark == Mark::Written) put(0xFEFF);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        char32_t c = static_cast<unsigned char>(*p);
        std::size_t length = 1;
        if (c >= 0x80) {
            length = DecodeUtf8Sequence(p, end, c);
            if (length == 0) return std::nullopt;
        }
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
        p += length;
    }
    return bytes;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) { return KindOf(bytes) != Utf8Kind::Invalid; }

bool StartsWithUtf16Mark(std::string_view bytes) { return ByteOrderMark(bytes).has_value(); }

bool IsAscii(std::string_view bytes) { return AsciiRunLength(bytes.data(), bytes.data() + bytes.size()) == bytes.size(); }

DecodedText DecodeText(std::string_view fileBytes) {
    if (std::optional<DecodedText> utf16 = DecodeUtf16(fileBytes)) return std::move(*utf16);
    // Line breaks are ASCII and never part of a multi-byte sequence, so the
    // file's own bytes tell whether its text is UTF-8.
    const Utf8Kind kind = KindOf(fileBytes);
    if (kind != Utf8Kind::Invalid) return {NormalizeLineBreaks(fileBytes), EncodingOf(kind), std::nullopt};
    return DecodeSingleByte(fileBytes);
}

DecodedText DecodeText(std::string&& fileBytes) {
    if (std::optional<DecodedText> utf16 = DecodeUtf16(fileBytes)) return std::move(*utf16);
    const Utf8Kind kind = KindOf(fileBytes);
    if (kind == Utf8Kind::Invalid) return DecodeSingleByte(fileBytes);
    const std::size_t growth = CountGrowth<HighBytes::Kept>(fileBytes);
    if (growth == 0) return {std::move(fileBytes), EncodingOf(kind), std::nullopt};
    return {Rewrite<HighBytes::Kept>(fileBytes, growth), EncodingOf(kind), std::nullopt};
}

namespace {

// How many bytes at the end of a block must wait for the next one: a CR, whose
// LF may come next, or a UTF-8 sequence that the block cuts short.
std::size_t UnfinishedTail(std::string_view bytes) {
    if (bytes.empty()) return 0;
    if (bytes.back() == '\r') return 1;
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        if (byte < 0xC0) return 0;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

TextDecoder::TextDecoder(std::uint64_t expectedSize, std::size_t blockSize) : blockSize_(blockSize) {
    const std::uint64_t room = expectedSize + expectedSize / 32 + blockSize + 64;
    if (room > text_.max_size()) throw std::length_error("file too large");
    text_.reserve(std::size_t(room));
}

char* TextDecoder::Room() {
    // The block is zeroed just before it is first read into, while it is in the
    // cache anyway; a string offers no way to grow without. Room that a short
    // read left unused is offered again as it is, not zeroed once more.
    if (text_.size() < used_ + blockSize_) text_.resize(used_ + blockSize_);
    return text_.data() + used_;
}

void TextDecoder::Took(std::size_t count) {
    used_ += count;
    Decode(false);
}

namespace {

// Break offsets are kept in 32 bits, for a text that a store holds in one buffer.
constexpr std::size_t kLargestIndexedText = std::size_t(1) << 31;

}  // namespace

void TextDecoder::Decode(bool last) {
    if (!utf8_) return;
    const std::size_t start = done_;
    const std::string_view pending(text_.data() + done_, used_ - done_);
    const std::size_t kept = last ? 0 : UnfinishedTail(pending);
    const std::string_view bytes = pending.substr(0, pending.size() - kept);
    const Utf8Kind kind = KindOf(bytes);
    if (kind == Utf8Kind::Utf8) ascii_ = false;
    if (kind == Utf8Kind::Invalid) {
        utf8_ = false;
        text_ = std::string();
        used_ = 0;
        side_ = std::string();
        breaks_ = {};
        return;
    }
    const std::size_t growth = CountGrowth<HighBytes::Kept>(bytes);
    if (growth == 0) {
        done_ += bytes.size();
    } else {
        // The block is rewritten into its own place from a copy beside it, the
        // bytes that wait for the next block after it.
        side_.assign(pending);
        const std::string_view from(side_.data(), bytes.size());
        if (text_.size() < done_ + bytes.size() + growth + 16) text_.resize(done_ + bytes.size() + growth + 16);
        Rewriter rewriter(from, text_.data() + done_, nullptr);  // high bytes are kept
        ForEachEvent<HighBytes::Kept>(from, rewriter);
        char* const end = rewriter.Finish(from.data() + from.size());
        std::memcpy(end, side_.data() + bytes.size(), kept);
        done_ = std::size_t(end - text_.data());
        used_ = done_ + kept;
    }
    // Every break of the decoded text is a CR LF pair, so each LF marks one.
    // A block never ends inside a pair: a CR at its end waits for the next.
    if (!breaksKept_) return;
    if (done_ > kLargestIndexedText) {
        breaksKept_ = false;
        breaks_ = {};
        return;
    }
    const char* const text = text_.data();
    for (const char* at = text + start, *const stop = text + done_; at < stop;) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', std::size_t(stop - at)));
        if (!lf) break;
        breaks_.push_back(std::uint32_t(lf - 1 - text));
        at = lf + 1;
    }
}

std::string TextDecoder::Finish() {
    Decode(true);
    side_ = std::string();
    text_.resize(used_);
    return std::move(text_);
}

std::optional<std::vector<std::uint32_t>> TextDecoder::TakeBreaks() {
    if (!utf8_ || !breaksKept_) return std::nullopt;
    return std::move(breaks_);
}

std::optional<std::string> EncodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return std::string(text);
    case TextEncoding::Utf16Le: return EncodeUtf16(text, ByteOrder::Little);
    case TextEncoding::Utf16Be: return EncodeUtf16(text, ByteOrder::Big);
    case TextEncoding::Undecided: return EncodeText(text, SystemTextEncoding());
    default: return EncodeSingleByte(text, PageOf(encoding));
    }
}

bool SavedAsUtf8(TextEncoding documentEncoding) {
    return documentEncoding == TextEncoding::Utf8 ||
           (documentEncoding == TextEncoding::Undecided && SystemTextEncoding() == TextEncoding::Utf8);
}

unsigned CodePageOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return 0;
    case TextEncoding::Windows1250: return 1250;
    case TextEncoding::Windows1251: return 1251;
    case TextEncoding::Windows1252: return 1252;
    case TextEncoding::Windows1254: return 1254;
    case TextEncoding::Windows1256: return 1256;
    case TextEncoding::Windows1258: return 1258;
    case TextEncoding::Utf16Le: return 1200;
    case TextEncoding::Utf16Be: return 1201;
    case TextEncoding::Undecided: return 0;
    }
    return 0;
}

TextEncoding SingleByteEncodingFor(unsigned systemCodePage) {
    switch (TextCodePageFor(systemCodePage)) {
    case 1250: return TextEncoding::Windows1250;
    case 1251: return TextEncoding::Windows1251;
    case 1254: return TextEncoding::Windows1254;
    case 1256: return TextEncoding::Windows1256;
    case 1258: return TextEncoding::Windows1258;
    default: return TextEncoding::Windows1252;
    }
}

TextEncoding SingleByteEncodingOfSystem() { return SingleByteEncodingFor(SystemAnsiCodePage()); }

TextEncoding SystemTextEncoding() {
    switch (SystemTextCodePage()) {
    case 1250: return TextEncoding::Windows1250;
    case 1251: return TextEncoding::Windows1251;
    case 1252: return TextEncoding::Windows1252;
    case 1254: return TextEncoding::Windows1254;
    case 1256: return TextEncoding::Windows1256;
    case 1258: return TextEncoding::Windows1258;
    // UTF-8 itself (65001), and every page the codec does not have.
    default: return TextEncoding::Utf8;
    }
}


std::string EncodeForSaving(std::string text, TextEncoding documentEncoding) {
    // The text is held in UTF-8 already, and is then written as it is.
    if (SavedAsUtf8(documentEncoding)) return text;
    if (std::optional<std::string> bytes = EncodeText(text, documentEncoding)) return std::move(*bytes);
    return text;
}

namespace {

// The text is encoded in slices of about this much, so that encoding a text
// of any size holds one slice and its encoding, whatever its runs are.
constexpr std::size_t kEncodedSliceBytes = std::size_t(1) << 20;

// Where the last character that ends within bytes ends: a slice cut there
// leaves a sequence that a run boundary split to the next slice, whole. Bytes
// that are no character are left where they are, to be refused in place.
std::size_t CharactersEnd(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF8 ? 4 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// Encodes a text given in runs, one slice after another.
class SliceEncoder {
public:
    SliceEncoder(const ByteRuns& text, TextEncoding encoding) : runs_(text.Read()), encoding_(encoding) {}

    enum class Got { Bytes, End, Unencodable };
    // The next slice's bytes, which may be none before the end.
    Got Next(std::string& out) {
        if (ended_) return Got::End;
        bool atEnd = false;
        while (pending_.size() < kEncodedSliceBytes) {
            if (run_.bytes.empty()) run_ = runs_.Next();
            if (run_.bytes.empty()) {
                atEnd = true;
                break;
            }
            const std::size_t take = std::min(run_.bytes.size(), kEncodedSliceBytes - pending_.size());
            pending_.append(run_.bytes.substr(0, take));
            run_.bytes.remove_prefix(take);
        }
        const std::size_t cut = atEnd ? pending_.size() : CharactersEnd(pending_);
        const std::string_view slice = std::string_view(pending_).substr(0, cut);
        const Mark mark = started_ ? Mark::Left : Mark::Written;
        std::optional<std::string> bytes;
        switch (encoding_) {
        case TextEncoding::Utf16Le: bytes = EncodeUtf16(slice, ByteOrder::Little, mark); break;
        case TextEncoding::Utf16Be: bytes = EncodeUtf16(slice, ByteOrder::Big, mark); break;
        default: bytes = EncodeText(slice, encoding_); break;
        }
        if (!bytes) return Got::Unencodable;
        out = std::move(*bytes);
        pending_.erase(0, cut);
        started_ = true;
        ended_ = atEnd;
        return Got::Bytes;
    }

private:
    ByteRuns::Reader runs_;
    HeldRun run_;
    TextEncoding encoding_;
    std::string pending_;  // read from the runs, not yet encoded
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace

ByteRuns EncodedForSaving(ByteRuns text, TextEncoding documentEncoding) {
    if (SavedAsUtf8(documentEncoding)) return text;
    const TextEncoding encoding =
        documentEncoding == TextEncoding::Undecided ? SystemTextEncoding() : documentEncoding;
    // A first pass decides between the encoding and UTF-8, and gives the size.
    std::uint64_t size = 0;
    {
        SliceEncoder encoder(text, encoding);
        std::string slice;
        for (SliceEncoder::Got got; (got = encoder.Next(slice)) != SliceEncoder::Got::End;) {
            if (got == SliceEncoder::Got::Unencodable) return text;
            size += slice.size();
        }
    }
    struct Source final : ByteRuns::Source {
        Source(const ByteRuns& text, TextEncoding encoding) : encoder(text, encoding) {}
        HeldRun Next() override {
            auto slice = std::make_shared<std::string>();
            while (true) {
                switch (encoder.Next(*slice)) {
                case SliceEncoder::Got::End: return {};
                // The text is the one the first pass encoded; only a file that
                // another program changed under it could make it differ, and
                // a save that wrote less than the text must not succeed.
                case SliceEncoder::Got::Unencodable: throw EWriteError(kFailedToSaveStreamText);
                case SliceEncoder::Got::Bytes:
                    if (slice->empty()) continue;
                    const std::string_view bytes = *slice;
                    return {std::move(slice), bytes};
                }
            }
        }
        SliceEncoder encoder;
    };
    return {size, [text, encoding] { return std::make_unique<Source>(text, encoding); }};
}

bool ReadAllFrom(FileAccess& file, std::uint64_t expectedSize, std::string& bytes, const FileProgress& progress) {
    // Room for the expected size and one block more, so that the read that
    // finds the end moves nothing. Each block is zeroed just before it is read
    // into, while it is in the cache anyway: a string offers no way to grow without.
    bytes.clear();
    bytes.reserve(std::size_t(std::min<std::uint64_t>(expectedSize + kFileBlockSize, bytes.max_size())));
    // The expected size is only a hint: the file may grow while it is read,
    // and the files of /proc report none. Reading on until the end covers both.
    while (true) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kFileBlockSize);
        const std::optional<std::size_t> got = file.ReadAt(used, bytes.data() + used, kFileBlockSize);
        bytes.resize(used + got.value_or(0));
        if (!got) return false;
        if (*got == 0) return true;
        // A file that grew while it is read reports what it has reached.
        if (progress)
            progress(bytes.size(), expectedSize == 0 ? 0 : std::max<std::uint64_t>(expectedSize, bytes.size()));
    }
}

std::string ReadBytesFrom(FileAccess& file, std::uint64_t expectedSize, const std::string& path,
                          const FileProgress& progress) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    try {
        std::string bytes;
        if (!ReadAllFrom(file, expectedSize, bytes, progress)) throw fail();
        return bytes;
    } catch (const std::bad_alloc&) {
        throw fail();
    } catch (const std::length_error&) {
        throw fail();
    }
}

DecodedText ReadTextFrom(FileAccess& file, std::uint64_t expectedSize, const std::string& path,
                         const FileProgress& progress) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    try {
        {
            TextDecoder decoder(expectedSize, kFileBlockSize);
            std::uint64_t used = 0;
            while (true) {
                const std::optional<std::size_t> got = file.ReadAt(used, decoder.Room(), kFileBlockSize);
                decoder.Took(got.value_or(0));
                if (!got) throw fail();
                if (!decoder.Utf8() || *got == 0) break;
                used += *got;
                if (progress)
                    progress(used, expectedSize == 0 ? 0 : std::max<std::uint64_t>(expectedSize, used));
            }
            // The last bytes can still show the file not to be UTF-8: a
            // sequence that the file's end cuts short.
            std::string text = decoder.Finish();
            if (decoder.Utf8())
                return {std::move(text), decoder.Ascii() ? TextEncoding::Undecided : TextEncoding::Utf8,
                        decoder.TakeBreaks()};
        }
        // A byte that is not UTF-8 (a UTF-16 byte order mark among them) puts
        // the whole file in another encoding: it is read again from its start
        // and decoded whole.
        std::string bytes;
        if (!ReadAllFrom(file, expectedSize, bytes, progress)) throw fail();
        return DecodeText(std::move(bytes));
    } catch (const std::bad_alloc&) {
        throw fail();
    } catch (const std::length_error&) {
        throw fail();
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileProgress& progress) {
    WriteFileAtomically(path, ByteRuns(&bytes, 1), progress, SaveSettings{});
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileProgress& progress,
                         const SaveSettings& settings) {
    WriteFileAtomically(path, ByteRuns(&bytes, 1), progress, settings);
}

void WriteFileAtomically(const std::string& path, ByteRuns runs, const FileProgress& progress) {
    WriteFileAtomically(path, runs, progress, SaveSettings{});
}

}  // namespace platform
