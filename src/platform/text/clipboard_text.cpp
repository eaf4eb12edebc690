#include "platform/text/clipboard_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

ClipboardTextReader::ClipboardTextReader(const ByteRuns& runs, Encoding encoding)
    : runs_(runs.Read()), run_(runs_.Next()), encoding_(encoding) {}

bool ClipboardTextReader::AtEnd() const { return run_.bytes.empty() && !pendingCr_ && partialLeft_ == 0; }

void ClipboardTextReader::NextRun() {
    run_ = runs_.Next();
    offset_ = 0;
}

std::size_t ClipboardTextReader::Read(char* out, std::size_t capacity) {
    return encoding_ == Encoding::Utf8 ? ReadUtf8(out, capacity) : ReadLatin1(out, capacity);
}

std::size_t ClipboardTextReader::ReadUtf8(char* out, std::size_t capacity) {
    std::size_t written = 0;
    while (written < capacity) {
        if (pendingCr_) {
            // A CR that ended a run: the pair's LF, if there is one, starts the next.
            pendingCr_ = false;
            if (!run_.bytes.empty() && run_.bytes[offset_] == '\n') {
                out[written++] = '\n';
                if (++offset_ == run_.bytes.size()) NextRun();
            } else {
                out[written++] = '\r';
            }
            continue;
        }
        if (run_.bytes.empty()) break;
        const std::string_view run = run_.bytes;
        const char* const from = run.data() + offset_;
        const std::size_t left = std::min(run.size() - offset_, capacity - written);
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', left));
        const std::size_t plain = cr ? std::size_t(cr - from) : left;
        std::memcpy(out + written, from, plain);
        written += plain;
        offset_ += plain;
        if (cr) {
            if (offset_ + 1 < run.size()) {
                out[written++] = run[offset_ + 1] == '\n' ? '\n' : '\r';
                offset_ += run[offset_ + 1] == '\n' ? 2 : 1;
            } else {
                pendingCr_ = true;
                offset_ += 1;
            }
        }
        if (offset_ == run.size()) NextRun();
    }
    return written;
}

std::size_t ClipboardTextReader::ReadLatin1(char* out, std::size_t capacity) {
    // A character beyond Latin-1, and a byte that is no part of a character,
    // become '?', as they would in any other one-byte code page.
    char lf[4096];
    std::size_t written = 0;
    auto put = [&](char32_t c) { out[written++] = c <= 0xFF ? char(static_cast<unsigned char>(c)) : '?'; };
    while (written < capacity) {
        // One LF byte gives at most one Latin-1 byte, and a sequence cut short
        // gives one for each of its bytes, all of which may come at once.
        const std::size_t room = capacity - written;
        if (room < partialLength_ + 1) break;
        const std::size_t got = ReadUtf8(lf, std::min(sizeof lf, room - partialLength_));
        if (got == 0) {
            for (; partialLeft_ > 0 && partialLength_ > 0; --partialLength_) put(0xFFFD);
            partialLeft_ = partialLength_ = 0;
            break;
        }
        for (std::size_t i = 0; i < got; ++i) {
            const auto byte = static_cast<unsigned char>(lf[i]);
            if (partialLeft_ > 0) {
                if ((byte & 0xC0) == 0x80) {
                    partial_ = (partial_ << 6) | (byte & 0x3F);
                    ++partialLength_;
                    if (--partialLeft_ == 0) {
                        put(partial_);
                        partialLength_ = 0;
                    }
                    continue;
                }
                for (; partialLength_ > 0; --partialLength_) put(0xFFFD);
                partialLeft_ = 0;
            }
            if (byte < 0x80) put(byte);
            else if ((byte & 0xE0) == 0xC0) partial_ = byte & 0x1F, partialLeft_ = 1, partialLength_ = 1;
            else if ((byte & 0xF0) == 0xE0) partial_ = byte & 0x0F, partialLeft_ = 2, partialLength_ = 1;
            else if ((byte & 0xF8) == 0xF0) partial_ = byte & 0x07, partialLeft_ = 3, partialLength_ = 1;
            else put(0xFFFD);
        }
    }
    return written;
}

}  // namespace platform
