#include "platform/files/file_save_rules.h"

namespace platform {

SaveWay FirstSaveWay(const ReplacedFileFacts& file, const Saver& saver) {
    if (file.linkCount > 1) return SaveWay::WriteInPlace;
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

std::string TemporaryFolder(const char* tmpdirVariable) {
    if (tmpdirVariable && tmpdirVariable[0] == '/') return tmpdirVariable;
    return "/tmp";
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

std::string TemporaryFileName(std::string_view fileName, std::string_view uniquePart, std::size_t maxLength) {
    static constexpr std::string_view kMark = ".kelvra-";
    const std::size_t fixed = 1 + kMark.size() + uniquePart.size();
    const std::size_t room = maxLength > fixed ? maxLength - fixed : 0;
    std::string name = ".";
    name += fileName.substr(0, CutAtCharacter(fileName, room));
    name += kMark;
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

}  // namespace platform
