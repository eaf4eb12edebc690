// The decisions of a safe save, as tables: which way a save takes, what it does
// when the atomic way fails, where old bytes wait, which links it follows and
// what its temporary files are called.
#include "doctest.h"

#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_save_rules.h"

using namespace platform;

namespace {
constexpr UserId kOwner = 1000, kOther = 1001, kFolderOwner = 1002, kRoot = 0;
}

TEST_CASE("firstSaveWayKeepsHardLinksAndRespectsStickyFolders") {
    const struct {
        std::string_view name;
        std::uint64_t links;
        bool sticky;
        UserId saver;
        bool privileged;
        SaveWay way;
        bool replacementRefused = false;
    } rows[] = {
        {"plain file", 1, false, kOther, false, SaveWay::ReplaceAtomically},
        {"two hard links", 2, false, kOwner, false, SaveWay::WriteInPlace},
        {"hard links, superuser", 3, false, kRoot, true, SaveWay::WriteInPlace},
        {"sticky, own file", 1, true, kOwner, false, SaveWay::ReplaceAtomically},
        {"sticky, folder's owner", 1, true, kFolderOwner, false, SaveWay::ReplaceAtomically},
        {"sticky, another user's file", 1, true, kOther, false, SaveWay::WriteInPlace},
        {"sticky, superuser", 1, true, kRoot, true, SaveWay::ReplaceAtomically},
        {"held open without sharing its deletion", 1, false, kOwner, false, SaveWay::WriteInPlace, true},
        {"held open, superuser", 1, false, kRoot, true, SaveWay::WriteInPlace, true},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        const ReplacedFileFacts file{row.links, kOwner, row.sticky, kFolderOwner, row.replacementRefused};
        CHECK(FirstSaveWay(file, Saver{row.saver, row.privileged}) == row.way);
    }
}

TEST_CASE("failedReplacementFallsBackToWritingInPlaceOnlyForAnExistingFile") {
    const struct {
        std::string_view name;
        ReplacementStep step;
        bool exists;
        AfterFailedReplacement next;
    } rows[] = {
        {"folder refuses a new file", ReplacementStep::CreateTemporary, true, AfterFailedReplacement::WriteInPlace},
        {"rename refused", ReplacementStep::Rename, true, AfterFailedReplacement::WriteInPlace},
        {"writing failed", ReplacementStep::WriteTemporary, true, AfterFailedReplacement::Fail},
        {"new file, folder refuses", ReplacementStep::CreateTemporary, false, AfterFailedReplacement::Fail},
        {"new file, rename refused", ReplacementStep::Rename, false, AfterFailedReplacement::Fail},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(NextAfterFailedReplacement(row.step, row.exists) == row.next);
    }
}

TEST_CASE("oldBytesStayInMemoryUpTo512MegabytesThenGoToTheTemporaryFolder") {
    const std::uint64_t limit = std::uint64_t(512) << 20;
    CHECK(kOldBytesInMemoryLimit == limit);
    CHECK(PlaceForOldBytes(0) == OldBytesPlace::Memory);
    CHECK(PlaceForOldBytes(limit) == OldBytesPlace::Memory);
    CHECK(PlaceForOldBytes(limit + 1) == OldBytesPlace::TemporaryFolder);
    CHECK(PlaceForOldBytes(1, 0) == OldBytesPlace::TemporaryFolder);
    CHECK(PlaceForOldBytes(0, 0) == OldBytesPlace::Memory);
}

TEST_CASE("replacementDropsOnlyTheSetIdBitsItCouldNotKeep") {
    const struct {
        std::string_view name;
        unsigned oldMode;
        bool ownerKept, groupKept;
        unsigned mode;
    } rows[] = {
        {"all kept, file type dropped", 0106755u, true, true, 06755u},
        {"owner lost", 06755u, false, true, 02755u},
        {"group lost", 06755u, true, false, 04755u},
        {"both lost", 07660u, false, false, 01660u},
        {"plain bits stay", 0640u, false, false, 0640u},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(ReplacementMode(row.oldMode, row.ownerKept, row.groupKept) == row.mode);
    }
}

TEST_CASE("linksInSharedStickyFoldersAreFollowedOnlyWhenOwnedByFollowerOrFolderOwner") {
    const struct {
        std::string_view name;
        bool sticky, worldWritable;
        UserId linkOwner, follower;
        bool follows;
    } rows[] = {
        {"ordinary folder", false, false, kOther, kRoot, true},
        {"world-writable, not sticky", false, true, kOther, kRoot, true},
        {"sticky, not world-writable", true, false, kOther, kRoot, true},
        {"shared, planted by another", true, true, kOther, kRoot, false},
        {"shared, another user follows", true, true, kOther, kOwner, false},
        {"shared, own link", true, true, kOwner, kOwner, true},
        {"shared, folder owner's link", true, true, kFolderOwner, kRoot, true},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        const LinkFacts link{row.linkOwner, row.sticky, row.worldWritable, kFolderOwner};
        CHECK(MayFollowLink(link, row.follower) == row.follows);
    }
}

TEST_CASE("temporaryNameIsHiddenMarkedAndWithinTheNameLimit") {
    const struct {
        std::string_view name;
        std::string_view fileName;
        std::size_t maxLength;
        std::string_view temporary;
        std::string_view program = "kelvra";
    } rows[] = {
        {"plain", "notes.txt", 255, ".notes.txt.kelvra-Ab3xYz"},
        {"not UTF-8", "caf\xE9", 255, ".caf\xE9.kelvra-Ab3xYz"},
        {"cut to fit", "abcdefghij", 20, ".abcde.kelvra-Ab3xYz"},
        // "é" is two bytes; cutting between them would leave half a character.
        {"cut before a character", "abcd\xC3\xA9z", 20, ".abcd.kelvra-Ab3xYz"},
        {"cut after a character", "abc\xC3\xA9z", 20, ".abc\xC3\xA9.kelvra-Ab3xYz"},
        // The mark is the program's name, whatever its length.
        {"another program", "notes.txt", 255, ".notes.txt.ed-Ab3xYz", "ed"},
        {"a long program name cuts the file's", "abcdefghij", 24, ".abcde.texteditor-Ab3xYz", "texteditor"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        const std::string made = TemporaryFileName(row.fileName, row.program, "Ab3xYz", row.maxLength);
        CHECK(made == row.temporary);
        CHECK(made.size() <= row.maxLength);
    }
}

TEST_CASE("longNamesGiveTemporaryNamesOf255BytesAtMost") {
    const std::string name(255, 'n');
    CHECK(TemporaryFileName(name, "kelvra", UniquePart(1)).size() == 255);
    CHECK(TemporaryFileName(name, std::string(40, 'p'), UniquePart(1)).size() == 255);
}

TEST_CASE("uniquePartsAreSixLettersOrDigitsAndDiffer") {
    std::set<std::string> parts;
    for (std::uint64_t i = 0; i < 1000; ++i) {
        const std::string part = UniquePart(i * 0x9E3779B97F4A7C15ull);
        REQUIRE(part.size() == kUniquePartLength);
        for (char c : part) CHECK(std::isalnum(static_cast<unsigned char>(c)));
        parts.insert(part);
    }
    CHECK(parts.size() == 1000);
}

TEST_CASE("uniqueNumbersDifferFromCallToCall") {
    std::set<std::string> parts;
    for (int i = 0; i < 1000; ++i) parts.insert(UniquePart(UniqueNumber()));
    CHECK(parts.size() == 1000);
}

TEST_CASE("theProgramsNameIsTheExecutablesWithoutItsExtension") {
    // These tests run as a program of this file's name, on every system.
    CHECK(ProgramName() == "file_save_rules_test");
}
