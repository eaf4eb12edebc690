#include "platform/files/file_save_rules.h"

#include "platform/interface/exceptions.h"

#include <atomic>
#include <chrono>
#include <random>

namespace platform {

SaveWay FirstSaveWay(const ReplacedFileFacts& file, const Saver& saver) {
    if (file.linkCount > 1 || file.replacementRefused) return SaveWay::WriteInPlace;
    // A sticky folder lets only the file's owner, the folder's owner and a
    // privileged user put another file in its place.
    const bool mayRename = !file.folderSticky || saver.overridesOwnership || saver.user == file.owner ||
                           saver.user == file.folderOwner;
    return mayRename ? SaveWay::ReplaceAtomically : SaveWay::WriteInPlace;
}

AfterFailedReplacement NextAfterFailedReplacement(ReplacementStep step, bool fileExists) {
    if (!fileExists) return AfterFailedReplacement::Fail;
    switch (step) {
    case ReplacementStep::CreateTemporary:
    case ReplacementStep::Rename: return AfterFailedReplacement::WriteInPlace;
    case ReplacementStep::WriteTemporary: return AfterFailedReplacement::Fail;
    }
    return AfterFailedReplacement::Fail;
}

OldBytesPlace PlaceForOldBytes(std::uint64_t size, std::uint64_t inMemoryLimit) {
    return size <= inMemoryLimit ? OldBytesPlace::Memory : OldBytesPlace::TemporaryFolder;
}

std::string OldTextKeptText(const std::string& keptPath) {
    return std::string(kFailedToSaveStreamText) + ". The old text is kept in " + keptPath;
}

unsigned ReplacementMode(unsigned oldMode, bool ownerKept, bool groupKept) {
    constexpr unsigned kSetUserId = 04000, kSetGroupId = 02000;
    unsigned mode = oldMode & 07777;
    if (!ownerKept) mode &= ~kSetUserId;
    if (!groupKept) mode &= ~kSetGroupId;
    return mode;
}

bool MayFollowLink(const LinkFacts& link, UserId follower) {
    if (!link.folderSticky || !link.folderWorldWritable) return true;
    return link.linkOwner == follower || link.linkOwner == link.folderOwner;
}

namespace {

// The length of the longest start of text, at most limit bytes, that does not
// cut a UTF-8 sequence; bytes that are no part of one count one by one.
std::size_t CutAtCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    // Step back over continuation bytes, at most three, to the sequence's lead.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
    return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? limit : cut;
}

}  // namespace

std::string TemporaryFileName(std::string_view fileName, std::string_view programName, std::string_view uniquePart,
                              std::size_t maxLength) {
    const std::size_t fixed = 1 + 1 + programName.size() + 1 + uniquePart.size();
    const std::size_t room = maxLength > fixed ? maxLength - fixed : 0;
    std::string name = ".";
    name += fileName.substr(0, CutAtCharacter(fileName, room));
    name += '.';
    name += programName;
    name += '-';
    name += uniquePart;
    return name;
}

std::string UniquePart(std::uint64_t random) {
    static constexpr char kCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::uint64_t kBase = sizeof kCharacters - 1;
    std::string part;
    for (std::size_t i = 0; i < kUniquePartLength; ++i) {
        part += kCharacters[random % kBase];
        random /= kBase;
    }
    return part;
}

std::uint64_t UniqueNumber() {
    static std::atomic<std::uint64_t> counter{0};
    // The seed differs between processes; the counter between the calls of one.
    static const std::uint64_t seed = [] {
        std::random_device device;
        const std::uint64_t clock = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return (std::uint64_t(device()) << 32 ^ device()) ^ clock * 0xD6E8FEB86659FD93ull;
    }();
    std::uint64_t x = seed ^ (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    // A round of mixing, so that names made one after another do not look alike.
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 29);
}

}  // namespace platform
