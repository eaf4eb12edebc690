#include "platform/text_layout_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/text_store.h"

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

std::vector<std::uint32_t> PieceEnds(const TextStore& store, std::size_t start, std::size_t length) {
    std::vector<std::uint32_t> ends;
    std::size_t at = 0;
    while (length - at > kPieceBytes + kPieceBytes / 2) {
        const std::size_t nominal = at + kPieceBytes;
        const std::string window = store.Text(start + nominal, std::min(kPieceCutWindow, length - nominal));
        const std::size_t cut = nominal + PieceCutIn(window);
        if (cut >= length) break;
        ends.push_back(std::uint32_t(cut));
        at = cut;
    }
    ends.push_back(std::uint32_t(length));
    return ends;
}

void LineWidthScanner::Character(char32_t character) {
    if (character < 0x80) {
        x_ += advances_.Ascii()[character];
        return;
    }
    x_ += advances_.Advance(character);
}

void LineWidthScanner::Feed(std::string_view bytes) {
    const auto& ascii = advances_.Ascii();
    const double tab = advances_.TabDistance();
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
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
                lineStart_ = position_ + i + 1;
                continue;
            }
            Character('\r');
        }
        if (byte < 0x80) {
            if (byte == '\r') {
                pendingCr_ = true;
            } else if (byte == '\t') {
                x_ = tab > 0 ? (std::floor(x_ / tab) + 1) * tab : x_;
            } else {
                x_ += ascii[byte];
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
    position_ += size;
}

void LineWidthScanner::FinishLine() {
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

void LineWidthScanner::RestartLine(std::size_t offset) {
    x_ = 0;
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

double EstimatedRow(const TextStore& store, std::size_t offset, double rowsPerByte) {
    offset = std::min(offset, store.Length());
    return double(store.LineOfOffset(offset)) + double(offset) * rowsPerByte;
}

std::size_t OffsetAtEstimatedRow(const TextStore& store, double row, double rowsPerByte) {
    if (row <= 0) return 0;
    // The last line whose estimated start is at or before row.
    std::size_t low = 0, high = store.LineCount() - 1;
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (double(middle) + double(store.LineStart(middle)) * rowsPerByte <= row) low = middle;
        else high = middle - 1;
    }
    const std::size_t start = store.LineStart(low);
    if (rowsPerByte <= 0) return start;
    // A little over the quotient, so that rounding never puts an offset that
    // EstimatedRow gave back one byte before itself.
    const double inside = (row - double(low)) / rowsPerByte + 1e-6;
    const std::size_t end = start + store.LineLength(low);
    return std::clamp<std::size_t>(inside >= double(end) ? end : std::size_t(inside), start, end);
}

}  // namespace platform
