#include "platform/text/text_layout_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/text/text_store.h"

namespace platform {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes in the sequence that a lead byte announces; 1 for a byte that leads none.
unsigned SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

char32_t LeadBits(unsigned char lead, unsigned length) {
    static constexpr unsigned char kMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    return char32_t(lead & kMask[length]);
}

// Characters that belong to the one before them: combining marks of the common
// scripts, joiners and variation selectors. A piece must not begin with one, or
// the two would be shaped apart.
bool AttachesToPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05C7) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0E31 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

char32_t DecodeCharacterAt(std::string_view bytes, std::size_t i, unsigned& length) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    length = SequenceLength(lead);
    if (length == 1) return lead < 0x80 ? char32_t(lead) : 0xFFFD;
    if (i + length > bytes.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t c = LeadBits(lead, length);
    for (unsigned k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[i + k]);
        if (!IsContinuation(byte)) {
            length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (byte & 0x3F);
    }
    return c;
}

double AlignedLeft(RowAlignment alignment, double available, double width) {
    if (width >= available) return 0;
    switch (alignment) {
    case RowAlignment::Left: return 0;
    case RowAlignment::Centre: return (available - width) / 2;
    case RowAlignment::Right: return available - width;
    }
    return 0;
}

std::size_t PieceCutIn(std::string_view window) {
    for (std::size_t i = 0; i < window.size(); ++i)
        if (window[i] == ' ' || window[i] == '\t') return i + 1;
    char32_t previous = 0;
    for (std::size_t i = 0; i < window.size();) {
        const auto lead = static_cast<unsigned char>(window[i]);
        if (IsContinuation(lead)) {
            ++i;
            continue;
        }
        const unsigned length = SequenceLength(lead);
        if (i + length > window.size()) break;
        char32_t c = LeadBits(lead, length);
        for (unsigned k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(window[i + k]) & 0x3F);
        if (!AttachesToPrevious(c) && previous != 0x200D) return i;
        previous = c;
        i += length;
    }
    return window.size();
}

std::vector<std::uint32_t> PieceEnds(const TextStore& store, TextOffset start, TextOffset length) {
    std::vector<std::uint32_t> ends;
    TextOffset at = 0;
    while (length - at > kPieceBytes + kPieceBytes / 2) {
        const TextOffset nominal = at + kPieceBytes;
        const std::string window = store.Text(start + nominal, std::min<TextOffset>(kPieceCutWindow, length - nominal));
        const TextOffset cut = nominal + PieceCutIn(window);
        if (cut >= length) break;
        ends.push_back(std::uint32_t(cut));
        at = cut;
    }
    ends.push_back(std::uint32_t(length));
    return ends;
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t LoadWord(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Nonzero when one of the word's bytes is zero.
constexpr std::uint64_t ZeroByteIn(std::uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// A plain character is an ASCII one whose advance is all there is to it: not a
// CR, which may begin a line break, not a tab, which goes on to the next stop,
// and no byte above 0x7F, which is part of a longer character or none.
constexpr bool IsPlain(unsigned char byte) { return byte < 0x80 && byte != '\r' && byte != '\t'; }
// The high bit of each byte of the word that is not plain, and perhaps of bytes
// above the first one; the lowest bit set is always right.
constexpr std::uint64_t NotPlainIn(std::uint64_t word) {
    return (word & kHighBits) | ZeroByteIn(word ^ ('\r' * kEveryByte)) | ZeroByteIn(word ^ ('\t' * kEveryByte));
}

// Adds the advances of the run of plain characters at the start of [p, end) to
// x and returns the run's end. Nearly all of a text is such runs, so they are
// taken a word of eight bytes at a time, without a branch for each byte: the
// word that ends the run has the bytes from the run's end on made 0x80, whose
// advance in the table is 0. Four sums are kept so that each addition need not
// wait for the one before it.
const char* AddPlainRun(const char* p, const char* const end, const std::array<double, 256>& advances, double& x) {
    double sums[4] = {0, 0, 0, 0};
    const auto add = [&](std::uint64_t word) {
        sums[0] += advances[word & 0xFF];
        sums[1] += advances[(word >> 8) & 0xFF];
        sums[2] += advances[(word >> 16) & 0xFF];
        sums[3] += advances[(word >> 24) & 0xFF];
        sums[0] += advances[(word >> 32) & 0xFF];
        sums[1] += advances[(word >> 40) & 0xFF];
        sums[2] += advances[(word >> 48) & 0xFF];
        sums[3] += advances[word >> 56];
    };
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t word = LoadWord(p);
            const std::uint64_t notPlain = NotPlainIn(word);
            if (notPlain == 0) {
                add(word);
                p += 8;
                continue;
            }
            // The word's first bytes are its lowest.
            const int plain = std::countr_zero(notPlain) / 8;
            const std::uint64_t kept = (std::uint64_t(1) << (8 * plain)) - 1;
            add((word & kept) | (kHighBits & ~kept));
            x += (sums[0] + sums[1]) + (sums[2] + sums[3]);
            return p + plain;
        }
    }
    for (; p < end && IsPlain(static_cast<unsigned char>(*p)); ++p) sums[0] += advances[static_cast<unsigned char>(*p)];
    x += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    return p;
}

// The same in 1/64 pixel from the advances of byte pairs: half the steps, and
// integer sums, which need not wait for one another as those of doubles do.
const char* AddPlainRunInUnits(const char* p, const char* const end, const std::vector<std::uint32_t>& pairs,
                               std::uint64_t& units) {
    const std::uint32_t* const pair = pairs.data();
    std::uint64_t sum = 0;
    const auto add = [&](std::uint64_t word) {
        sum += pair[word & 0xFFFF];
        sum += pair[(word >> 16) & 0xFFFF];
        sum += pair[(word >> 32) & 0xFFFF];
        sum += pair[word >> 48];
    };
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t word = LoadWord(p);
            const std::uint64_t notPlain = NotPlainIn(word);
            if (notPlain == 0) {
                add(word);
                p += 8;
                continue;
            }
            const int plain = std::countr_zero(notPlain) / 8;
            const std::uint64_t kept = (std::uint64_t(1) << (8 * plain)) - 1;
            add((word & kept) | (kHighBits & ~kept));
            units += sum;
            return p + plain;
        }
    }
    // A byte alone is paired with 0x80, which counts nothing.
    for (; p < end && IsPlain(static_cast<unsigned char>(*p)); ++p) sum += pair[static_cast<unsigned char>(*p) | 0x8000];
    units += sum;
    return p;
}

}  // namespace

const std::vector<std::uint32_t>& CharacterAdvances::PairAdvances() {
    if (pairsMade_) return pairs_;
    pairsMade_ = true;
    std::array<std::uint32_t, 256> units{};
    for (std::size_t c = 0; c < ascii_.size(); ++c) {
        const double scaled = double(ascii_[c]) * 64;
        if (!(scaled >= 0 && scaled <= 512 * 64) || scaled != std::floor(scaled)) return pairs_;
        units[c] = std::uint32_t(scaled);
    }
    pairs_.resize(256 * 256);
    for (std::size_t second = 0; second < 256; ++second)
        for (std::size_t first = 0; first < 256; ++first) pairs_[first + 256 * second] = units[first] + units[second];
    return pairs_;
}

LineWidthScanner::LineWidthScanner(CharacterAdvances& advances)
    : advances_(advances), pairs_(advances.PairAdvances()) {
    std::copy(advances.Ascii().begin(), advances.Ascii().end(), ascii_.begin());
}

void LineWidthScanner::Character(char32_t character) {
    if (character < 0x80) {
        x_ += ascii_[character];
        return;
    }
    RecentAdvance& recent = recent_[character % recent_.size()];
    if (recent.character != character) recent = {character, advances_.Advance(character)};
    x_ += recent.advance;
}

namespace {

// For the lead bytes 0xC0 to 0xFF by their top five bits: the bytes of the
// sequence, 0 for none.
constexpr unsigned char kLengthOfLead[8] = {2, 2, 2, 2, 3, 3, 4, 0};
// By length: the bytes of a sequence in a little-endian word, and the top two
// bits of its continuation bytes, which must be 10.
constexpr std::uint32_t kSequenceMask[5] = {0, 0, 0xFFFFu, 0xFFFFFFu, 0xFFFFFFFFu};
constexpr std::uint32_t kContinuationTops[5] = {0, 0, 0xC000u, 0xC0C000u, 0xC0C0C000u};
constexpr std::uint32_t kContinuationMarks[5] = {0, 0, 0x8000u, 0x808000u, 0x80808000u};

}  // namespace

unsigned LineWidthScanner::TakeWholeCharacter(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    const unsigned length = kLengthOfLead[(word & 0xFF) >> 3 & 7];
    if (length == 0) return 0;
    const std::uint32_t bytes = word & kSequenceMask[length];
    if ((bytes & kContinuationTops[length]) != kContinuationMarks[length]) return 0;
    RecentSequence& recent = recentBytes_[(bytes * 0x9E3779B1u) >> 26];
    if (recent.bytes != bytes) {
        char32_t c = LeadBits(static_cast<unsigned char>(p[0]), length);
        for (unsigned k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
        recent = {bytes, c < 0x80 ? ascii_[c] : advances_.Advance(c)};
    }
    x_ += recent.advance;
    return length;
}

void LineWidthScanner::Feed(std::string_view bytes) {
    const double tab = advances_.TabDistance();
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        if (partialLeft_ == 0 && !pendingCr_) {
            if (pairs_.empty()) {
                p = AddPlainRun(p, end, ascii_, x_);
            } else {
                p = AddPlainRunInUnits(p, end, pairs_, units_);
            }
            if (p == end) break;
            // A line break or a whole character here is taken at once; one cut
            // by the end of the run goes through the steps below.
            if (*p == '\r' && end - p >= 2 && p[1] == '\n') {
                FinishLine();
                p += 2;
                lineStart_ = position_ + TextOffset(p - begin);
                continue;
            }
            const auto lead = static_cast<unsigned char>(*p);
            if constexpr (std::endian::native == std::endian::little) {
                if (lead >= 0xC0 && end - p >= 4) {
                    // A whole character beyond ASCII, told by its bytes
                    // without a branch on its length or a loop over them.
                    if (const unsigned taken = TakeWholeCharacter(p)) {
                        p += taken;
                        continue;
                    }
                }
            }
            const unsigned length = SequenceLength(lead);
            if (length > 1 && std::size_t(end - p) >= length) {
                char32_t c = LeadBits(lead, length);
                unsigned k = 1;
                for (; k < length && IsContinuation(static_cast<unsigned char>(p[k])); ++k)
                    c = (c << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
                if (k == length) {
                    Character(c);
                    p += length;
                    continue;
                }
            }
        }
        const auto byte = static_cast<unsigned char>(*p++);
        if (partialLeft_ > 0) {
            if (IsContinuation(byte)) {
                partial_ = (partial_ << 6) | (byte & 0x3F);
                ++partialLength_;
                if (--partialLeft_ == 0) Character(partial_);
                continue;
            }
            // A sequence cut short: each of its bytes is a character of its own.
            for (unsigned k = 0; k < partialLength_; ++k) Character(0xFFFD);
            partialLeft_ = 0;
        }
        if (pendingCr_) {
            pendingCr_ = false;
            if (byte == '\n') {
                FinishLine();
                lineStart_ = position_ + TextOffset(p - begin);
                continue;
            }
            Character('\r');
        }
        if (byte < 0x80) {
            if (byte == '\r') {
                pendingCr_ = true;
            } else if (byte == '\t') {
                FoldUnits();
                x_ = tab > 0 ? (std::floor(x_ / tab) + 1) * tab : x_;
            } else {
                x_ += ascii_[byte];
            }
            continue;
        }
        const unsigned length = SequenceLength(byte);
        if (length == 1) {
            Character(0xFFFD);
            continue;
        }
        partial_ = LeadBits(byte, length);
        partialLeft_ = length - 1;
        partialLength_ = 1;
    }
    position_ += bytes.size();
}

void LineWidthScanner::FoldUnits() {
    // Exact: a sum of 1/64 pixels is a double without rounding.
    x_ += double(units_) / 64;
    units_ = 0;
}

void LineWidthScanner::FinishLine() {
    FoldUnits();
    if (x_ > widest_) {
        widest_ = x_;
        widestStart_ = lineStart_;
    }
    x_ = 0;
}

void LineWidthScanner::EndLine() {
    for (unsigned k = 0; k < partialLength_ && partialLeft_ > 0; ++k) Character(0xFFFD);
    partialLeft_ = 0;
    partialLength_ = 0;
    if (pendingCr_) Character('\r');
    pendingCr_ = false;
    FinishLine();
    lineStart_ = position_;
}

void LineWidthScanner::RestartLine(TextOffset offset) {
    x_ = 0;
    units_ = 0;
    pendingCr_ = false;
    partialLeft_ = 0;
    partialLength_ = 0;
    position_ = lineStart_ = offset;
}

double EstimatedWidth(std::string_view bytes, CharacterAdvances& advances) {
    LineWidthScanner scanner(advances);
    scanner.Feed(bytes);
    scanner.EndLine();
    return scanner.Widest();
}

double EstimatedRow(const TextStore& store, TextOffset offset, double rowsPerByte) {
    offset = std::min(offset, store.Length());
    return double(store.LineOfOffset(offset)) + double(offset) * rowsPerByte;
}

TextOffset OffsetAtEstimatedRow(const TextStore& store, double row, double rowsPerByte) {
    if (row <= 0) return 0;
    // The last line whose estimated start is at or before row.
    TextOffset low = 0, high = store.LineCount() - 1;
    while (low < high) {
        const TextOffset middle = low + (high - low + 1) / 2;
        if (double(middle) + double(store.LineStart(middle)) * rowsPerByte <= row) low = middle;
        else high = middle - 1;
    }
    const TextOffset start = store.LineStart(low);
    if (rowsPerByte <= 0) return start;
    // A little over the quotient, so that rounding never puts an offset that
    // EstimatedRow gave back one byte before itself.
    const double inside = (row - double(low)) / rowsPerByte + 1e-6;
    const TextOffset end = start + store.LineLength(low);
    return std::clamp<TextOffset>(inside >= double(end) ? end : TextOffset(inside), start, end);
}

}  // namespace platform
