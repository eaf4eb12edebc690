// The decisions of a safe save, as tables: which way a save takes, what it does
// when the atomic way fails, where old bytes wait, which links it follows and
// what its temporary files are called.
#include "platform/file_save_rules.h"

#include <QtTest>

#include <set>

using namespace platform;

Q_DECLARE_METATYPE(platform::SaveWay)
Q_DECLARE_METATYPE(platform::ReplacementStep)
Q_DECLARE_METATYPE(platform::AfterFailedReplacement)

namespace {
// The ids differ from one another so that a row shows whose identity decided it: the file's owner,
// the folder's owner, the superuser or somebody unrelated.
constexpr UserId kOwner = 1000, kOther = 1001, kFolderOwner = 1002, kRoot = 0;
}

class FileSaveRulesTest : public QObject {
    Q_OBJECT

private slots:
    void FirstSaveWayKeepsLinksAndRespectsStickyFolders_data() {
        QTest::addColumn<quint64>("links");
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<uint>("saver");
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<SaveWay>("way");
        QTest::newRow("plain file") << quint64(1) << false << uint(kOther) << false << SaveWay::ReplaceAtomically;
        QTest::newRow("two hard links") << quint64(2) << false << uint(kOwner) << false << SaveWay::WriteInPlace;
        QTest::newRow("hard links, superuser") << quint64(3) << false << uint(kRoot) << true << SaveWay::WriteInPlace;
        QTest::newRow("sticky, own file") << quint64(1) << true << uint(kOwner) << false << SaveWay::ReplaceAtomically;
        QTest::newRow("sticky, folder's owner") << quint64(1) << true << uint(kFolderOwner) << false
                                                << SaveWay::ReplaceAtomically;
        QTest::newRow("sticky, another user's file") << quint64(1) << true << uint(kOther) << false
                                                     << SaveWay::WriteInPlace;
        QTest::newRow("sticky, superuser") << quint64(1) << true << uint(kRoot) << true << SaveWay::ReplaceAtomically;
    }
    void FirstSaveWayKeepsLinksAndRespectsStickyFolders() {
        QFETCH(quint64, links);
        QFETCH(bool, sticky);
        QFETCH(uint, saver);
        QFETCH(bool, privileged);
        QFETCH(SaveWay, way);
        const ReplacedFileFacts file{links, kOwner, sticky, kFolderOwner};
        QCOMPARE(FirstSaveWay(file, Saver{UserId(saver), privileged}), way);
    }

    void FailedReplacementFallsBackToWritingInPlaceOnlyForAnExistingFile_data() {
        QTest::addColumn<ReplacementStep>("step");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<AfterFailedReplacement>("next");
        QTest::newRow("folder refuses a new file") << ReplacementStep::CreateTemporary << true
                                                   << AfterFailedReplacement::WriteInPlace;
        QTest::newRow("rename refused") << ReplacementStep::Rename << true << AfterFailedReplacement::WriteInPlace;
        QTest::newRow("writing failed") << ReplacementStep::WriteTemporary << true << AfterFailedReplacement::Fail;
        QTest::newRow("new file, folder refuses") << ReplacementStep::CreateTemporary << false
                                                  << AfterFailedReplacement::Fail;
        QTest::newRow("new file, rename refused") << ReplacementStep::Rename << false << AfterFailedReplacement::Fail;
    }
    void FailedReplacementFallsBackToWritingInPlaceOnlyForAnExistingFile() {
        QFETCH(ReplacementStep, step);
        QFETCH(bool, exists);
        QFETCH(AfterFailedReplacement, next);
        QCOMPARE(NextAfterFailedReplacement(step, exists), next);
    }

    void OldBytesStayInMemoryUpTo512MegabytesThenGoToTheTemporaryFolder() {
        const std::uint64_t limit = std::uint64_t(512) << 20;
        QCOMPARE(kOldBytesInMemoryLimit, limit);
        QCOMPARE(PlaceForOldBytes(0), OldBytesPlace::Memory);
        QCOMPARE(PlaceForOldBytes(limit), OldBytesPlace::Memory);
        QCOMPARE(PlaceForOldBytes(limit + 1), OldBytesPlace::TemporaryFolder);
        QCOMPARE(PlaceForOldBytes(1, 0), OldBytesPlace::TemporaryFolder);
        QCOMPARE(PlaceForOldBytes(0, 0), OldBytesPlace::Memory);
    }

    void TemporaryFolderIsAnAbsoluteTmpdirOrElseTmp_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("unset") << QByteArray() << false << QByteArray("/tmp");
        QTest::newRow("empty") << QByteArray("") << true << QByteArray("/tmp");
        QTest::newRow("relative") << QByteArray("scratch") << true << QByteArray("/tmp");
        QTest::newRow("absolute") << QByteArray("/var/tmp/me") << true << QByteArray("/var/tmp/me");
    }
    void TemporaryFolderIsAnAbsoluteTmpdirOrElseTmp() {
        QFETCH(QByteArray, variable);
        QFETCH(bool, set);
        QFETCH(QByteArray, folder);
        QCOMPARE(QByteArray::fromStdString(TemporaryFolder(set ? variable.constData() : nullptr)), folder);
    }

    void ReplacementDropsOnlyTheSetIdBitsItCouldNotKeep_data() {
        QTest::addColumn<uint>("oldMode");
        QTest::addColumn<bool>("ownerKept");
        QTest::addColumn<bool>("groupKept");
        QTest::addColumn<uint>("mode");
        QTest::newRow("all kept") << 0106755u << true << true << 06755u;
        QTest::newRow("owner lost") << 06755u << false << true << 02755u;
        QTest::newRow("group lost") << 06755u << true << false << 04755u;
        QTest::newRow("both lost") << 07660u << false << false << 01660u;
        QTest::newRow("plain bits stay") << 0640u << false << false << 0640u;
    }
    void ReplacementDropsOnlyTheSetIdBitsItCouldNotKeep() {
        QFETCH(uint, oldMode);
        QFETCH(bool, ownerKept);
        QFETCH(bool, groupKept);
        QFETCH(uint, mode);
        QCOMPARE(ReplacementMode(oldMode, ownerKept, groupKept), mode);
    }

    void LinksInSharedStickyFoldersAreFollowedOnlyWhenOwnedByFollowerOrFolderOwner_data() {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<bool>("worldWritable");
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<uint>("follower");
        QTest::addColumn<bool>("follows");
        QTest::newRow("ordinary folder") << false << false << uint(kOther) << uint(kRoot) << true;
        QTest::newRow("world-writable, not sticky") << false << true << uint(kOther) << uint(kRoot) << true;
        QTest::newRow("sticky, not world-writable") << true << false << uint(kOther) << uint(kRoot) << true;
        QTest::newRow("shared, planted by another") << true << true << uint(kOther) << uint(kRoot) << false;
        QTest::newRow("shared, another user follows") << true << true << uint(kOther) << uint(kOwner) << false;
        QTest::newRow("shared, own link") << true << true << uint(kOwner) << uint(kOwner) << true;
        QTest::newRow("shared, folder owner's link") << true << true << uint(kFolderOwner) << uint(kRoot) << true;
    }
    void LinksInSharedStickyFoldersAreFollowedOnlyWhenOwnedByFollowerOrFolderOwner() {
        QFETCH(bool, sticky);
        QFETCH(bool, worldWritable);
        QFETCH(uint, linkOwner);
        QFETCH(uint, follower);
        QFETCH(bool, follows);
        const LinkFacts link{UserId(linkOwner), sticky, worldWritable, kFolderOwner};
        QCOMPARE(MayFollowLink(link, UserId(follower)), follows);
    }

    void TemporaryNameIsHiddenMarkedAndWithinTheNameLimit_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QByteArray>("temporary");
        QTest::newRow("plain") << QByteArray("notes.txt") << 255 << QByteArray(".notes.txt.kelvra-Ab3xYz");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9") << 255 << QByteArray(".caf\xE9.kelvra-Ab3xYz");
        QTest::newRow("cut to fit") << QByteArray("abcdefghij") << 20 << QByteArray(".abcde.kelvra-Ab3xYz");
        // "é" is two bytes; cutting between them would leave half a character.
        QTest::newRow("cut before a character") << QByteArray("abcd\xC3\xA9z") << 20 << QByteArray(".abcd.kelvra-Ab3xYz");
        QTest::newRow("cut after a character") << QByteArray("abc\xC3\xA9z") << 20 << QByteArray(".abc\xC3\xA9.kelvra-Ab3xYz");
    }
    void TemporaryNameIsHiddenMarkedAndWithinTheNameLimit() {
        QFETCH(QByteArray, name);
        QFETCH(int, maxLength);
        QFETCH(QByteArray, temporary);
        const std::string made = TemporaryFileName(name.toStdString(), "Ab3xYz", std::size_t(maxLength));
        QCOMPARE(QByteArray::fromStdString(made), temporary);
        QVERIFY(made.size() <= std::size_t(maxLength));
    }

    void LongNamesGiveTemporaryNamesOf255BytesAtMost() {
        const std::string name(255, 'n');
        QCOMPARE(TemporaryFileName(name, UniquePart(1)).size(), std::size_t(255));
    }

    void UniquePartsAreSixLettersOrDigitsAndDiffer() {
        std::set<std::string> parts;
        for (std::uint64_t i = 0; i < 1000; ++i) {
            const std::string part = UniquePart(i * 0x9E3779B97F4A7C15ull);
            QCOMPARE(part.size(), kUniquePartLength);
            for (char c : part) QVERIFY(std::isalnum(static_cast<unsigned char>(c)));
            parts.insert(part);
        }
        QCOMPARE(parts.size(), std::size_t(1000));
    }
};

QTEST_APPLESS_MAIN(FileSaveRulesTest)
#include "file_save_rules_test.moc"
