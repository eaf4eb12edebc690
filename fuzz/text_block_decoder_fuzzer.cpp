// The block decoder that reads files gives the text that decoding the whole
// file at once gives, however the reads fall: the input chooses the length of
// every read (1 to 64 bytes, as short reads of a file system or a pipe would
// give), each into the 4 MiB room that a file's reader offers, so that line
// breaks, UTF-8 sequences and a stray byte fall across every kind of edge.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/files/save_in_place.h"
#include "platform/text/text_files.h"

using platform::TextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte tells how many of the next ones make the schedule of read
    // lengths, used in turn; the rest is the file.
    const std::size_t scheduleLength = std::min<std::size_t>(size - 1, 1 + data[0] % 16);
    std::vector<std::size_t> schedule;
    for (std::size_t i = 0; i < scheduleLength; ++i) schedule.push_back(1 + data[1 + i] % 64);
    if (schedule.empty()) schedule.push_back(64);
    const std::string_view file(reinterpret_cast<const char*>(data) + 1 + scheduleLength, size - 1 - scheduleLength);

    // The expected size is only a hint, as a file can grow while it is read.
    platform::TextDecoder decoder(file.size() / 2, platform::kFileBlockSize);
    std::size_t at = 0;
    for (std::size_t read = 0;; ++read) {
        const std::size_t count = std::min(schedule[read % schedule.size()], file.size() - at);
        std::memcpy(decoder.Room(), file.data() + at, count);
        decoder.Took(count);
        at += count;
        if (!decoder.Utf8() || count == 0) break;
    }
    const std::string text = decoder.Finish();

    const platform::DecodedText whole = platform::DecodeText(file);
    const bool utf8 = whole.encoding == TextEncoding::Utf8 || whole.encoding == TextEncoding::Undecided;
    FUZZ_CHECK(decoder.Utf8() == utf8);
    if (!utf8) return 0;
    FUZZ_CHECK(text == whole.text);
    FUZZ_CHECK(decoder.Ascii() == (whole.encoding == TextEncoding::Undecided));
    // The breaks found on the way are every CR LF pair of the text.
    const std::optional<std::vector<std::uint32_t>> breaks = decoder.TakeBreaks();
    FUZZ_CHECK(breaks.has_value());
    std::vector<std::uint32_t> pairs;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        pairs.push_back(std::uint32_t(p));
    FUZZ_CHECK(*breaks == pairs);
    return 0;
}
