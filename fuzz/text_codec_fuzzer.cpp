// The text codec keeps every byte: whatever a file holds, decoding it and
// encoding the text again in the encoding it was read with gives back the
// file's bytes with only their line breaks made CR LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/text/text_files.h"

using platform::TextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string normalized = platform::NormalizeLineBreaks(bytes);

    const platform::DecodedText decoded = platform::DecodeText(bytes);
    FUZZ_CHECK(platform::IsValidUtf8(decoded.text));
    const bool utf16 = decoded.encoding == TextEncoding::Utf16Le || decoded.encoding == TextEncoding::Utf16Be;
    if (!utf16) {
        FUZZ_CHECK((decoded.encoding == TextEncoding::Utf8 || decoded.encoding == TextEncoding::Undecided) ==
                   platform::IsValidUtf8(bytes));
        FUZZ_CHECK((decoded.encoding == TextEncoding::Undecided) == platform::IsAscii(bytes));
    }
    const std::optional<std::string> encoded = platform::EncodeText(decoded.text, decoded.encoding);
    FUZZ_CHECK(encoded.has_value());
    if (utf16) {
        // UTF-16 comes back as the same mark and characters with CR LF breaks:
        // decoding it again gives the same text, and encoding that the same bytes.
        const platform::DecodedText again = platform::DecodeText(*encoded);
        FUZZ_CHECK(again.encoding == decoded.encoding);
        FUZZ_CHECK(again.text == decoded.text);
        FUZZ_CHECK(platform::EncodeText(again.text, again.encoding) == encoded);
    } else {
        FUZZ_CHECK(*encoded == normalized);
    }

    // The moving overload takes a shortcut for text that needs no change; it
    // must decide exactly as the copying one does.
    const platform::DecodedText moved = platform::DecodeText(std::string(bytes));
    FUZZ_CHECK(moved.encoding == decoded.encoding);
    FUZZ_CHECK(moved.text == decoded.text);

    // Normalising is idempotent and leaves no lone CR or LF.
    FUZZ_CHECK(platform::NormalizeLineBreaks(normalized) == normalized);
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        if (normalized[i] == '\r') FUZZ_CHECK(i + 1 < normalized.size() && normalized[i + 1] == '\n');
        if (normalized[i] == '\n') FUZZ_CHECK(i > 0 && normalized[i - 1] == '\r');
    }

    // UTF-8 text can always be written as UTF-8, unchanged.
    const std::optional<std::string> asUtf8 = platform::EncodeText(decoded.text, TextEncoding::Utf8);
    FUZZ_CHECK(asUtf8 && *asUtf8 == decoded.text);
    return 0;
}
