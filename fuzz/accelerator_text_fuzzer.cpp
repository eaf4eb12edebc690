// Accelerator texts: a short cut reads as its modifiers in the order
// "Shift+", "Ctrl+", "Alt+" and then one key name that belongs to its key
// alone, and a key matches it only with exactly its modifiers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_check.h"
#include "platform/interface/shortcuts.h"

namespace {

constexpr TShortCut kModifiers = scShift | scCtrl | scAlt;

// Every key that has a name, and it, found once over all 256 codes, so that
// two keys sharing a name are caught whatever the input.
const std::map<std::string, std::uint16_t>& KeysByName() {
    static const std::map<std::string, std::uint16_t> names = [] {
        std::map<std::string, std::uint16_t> found;
        for (std::uint16_t key = 0; key < 256; ++key) {
            const std::string name = platform::ShortCutToText(key);
            if (name.empty()) continue;
            FUZZ_CHECK(found.emplace(name, key).second);
            FUZZ_CHECK(name.find('+') == std::string::npos);
        }
        return found;
    }();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const TShortCut shortCut = TShortCut(data[0] | (data[1] << 8));
    const TShiftState shift = data[2] & 7;
    const std::uint16_t key = platform::ShortCutKey(shortCut);

    const std::string text = platform::ShortCutToText(shortCut);
    if (!text.empty()) {
        std::string expected;
        if (shortCut & scShift) expected += "Shift+";
        if (shortCut & scCtrl) expected += "Ctrl+";
        if (shortCut & scAlt) expected += "Alt+";
        FUZZ_CHECK(text.compare(0, expected.size(), expected) == 0);
        const auto named = KeysByName().find(text.substr(expected.size()));
        FUZZ_CHECK(named != KeysByName().end());
        FUZZ_CHECK(named->second == key);
    } else {
        FUZZ_CHECK(shortCut == scNone || platform::ShortCutToText(key).empty());
    }

    // Bits outside the key and the three modifiers change nothing.
    const TShortCut clean = shortCut & (0xFF | kModifiers);
    FUZZ_CHECK(platform::ShortCutToText(clean) == text);

    const TShortCut built = platform::ShortCut(key, shift);
    FUZZ_CHECK(platform::ShortCutKey(built) == key);
    if (key != 0) {
        FUZZ_CHECK(platform::ShortCutMatches(built, key, shift));
        for (TShiftState other = 0; other < 8; ++other)
            if (other != shift) FUZZ_CHECK(!platform::ShortCutMatches(built, key, other));
        FUZZ_CHECK(!platform::ShortCutMatches(built, std::uint16_t((key + 1) & 0xFF), shift));
    }
    FUZZ_CHECK(!platform::ShortCutMatches(scNone, key, shift));
    return 0;
}
