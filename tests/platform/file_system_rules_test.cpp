// The rules of the file-system controls: filter text, masks, letter case,
// paths, directory rows, reading a directory and the drive list.
#include "support/privileges.h"
#include "platform/exceptions.h"
#include "platform/file_system_rules.h"
#include "platform/posix/drives_posix.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), bytes.size()); }

QByteArray Array(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::vector<std::string> BytesList(const QByteArrayList& list) {
    std::vector<std::string> out;
    for (const QByteArray& item : list)
        out.push_back(Bytes(item));
    return out;
}

QByteArrayList QtList(const std::vector<std::string>& list) {
    QByteArrayList out;
    for (const std::string& item : list)
        out.append(Array(item));
    return out;
}

QByteArray KindName(DirectoryRowKind kind) {
    switch (kind) {
    case DirectoryRowKind::Root: return "Root";
    case DirectoryRowKind::Chain: return "Chain";
    case DirectoryRowKind::Current: return "Current";
    case DirectoryRowKind::Sub: return "Sub";
    }
    return "?";
}

QByteArray TypeName(DriveType type) {
    switch (type) {
    case DriveType::Removable: return "Removable";
    case DriveType::Fixed: return "Fixed";
    case DriveType::Network: return "Network";
    case DriveType::CDRom: return "CDRom";
    case DriveType::Ram: return "Ram";
    }
    return "?";
}

QByteArrayList Described(const std::vector<DriveEntry>& drives) {
    QByteArrayList out;
    for (const DriveEntry& drive : drives)
        out.append(TypeName(drive.Type) + '|' + Array(drive.MountPoint) + '|' + Array(drive.Text));
    return out;
}

// Device facts answered from the table row, counting which devices were asked
// for a label.
struct FakeDevices {
    // Holds device sources such as /dev/sdb1, matched as exact text.
    std::set<std::string> removable;
    std::map<std::string, std::string> labels;
    // Lists the exceptions: a path that is not in here counts as a directory, so a table names
    // just the paths that should fail.
    std::set<std::string> notDirectories;
    // Filled by the VolumeLabel callback while the drive list is built, and read by the test
    // afterwards.
    std::set<std::string> labelsAsked;

    // The callbacks hold a pointer to this object, so it must outlive the returned facts and stay
    // where it is. They look into the sets when called, not when created.
    DeviceFacts Facts() {
        DeviceFacts facts;
        facts.IsRemovable = [this](const std::string& source) { return removable.count(source) > 0; };
        facts.VolumeLabel = [this](const std::string& source) {
            // The question is recorded before the lookup, so asking about a device without a label
            // leaves a trace too.
            labelsAsked.insert(source);
            const auto label = labels.find(source);
            // A device without an entry answers with empty text, the same as a device whose label
            // is empty.
            return label == labels.end() ? std::string() : label->second;
        };
        facts.IsDirectory = [this](const std::string& path) { return notDirectories.count(path) == 0; };
        return facts;
    }
};

void WriteFile(const QByteArray& path, const QByteArray& content = "x") {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}

void MakeDirectory(const QByteArray& path) { QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData()); }

void MakeLink(const QByteArray& target, const QByteArray& path) {
    QVERIFY2(::symlink(target.constData(), path.constData()) == 0, path.constData());
}

}  // namespace

Q_DECLARE_METATYPE(platform::ListingContent)

class FileSystemRulesTest : public QObject {
    Q_OBJECT

private slots:
    void FilterTextIsCutIntoDescriptionsAndMasks_data() {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QByteArrayList>("expected");  // description, mask, description, mask...
        QTest::newRow("file-type box") << QByteArray(
            "Text Documents (TXT)|*.txt|Word for Windows (DOC)|*.doc|Windows Write (WRI)|*.wri|"
            "Rich Text Format (RTF)|*.rtf|All Docments|*.txt;*.doc;*.wri;*.rtf|All Files|*.*")
                                       << QByteArrayList{"Text Documents (TXT)", "*.txt",
                                                         "Word for Windows (DOC)", "*.doc",
                                                         "Windows Write (WRI)", "*.wri",
                                                         "Rich Text Format (RTF)", "*.rtf",
                                                         "All Docments", "*.txt;*.doc;*.wri;*.rtf",
                                                         "All Files", "*.*"};
        QTest::newRow("empty") << QByteArray("") << QByteArrayList{};
        QTest::newRow("description alone") << QByteArray("Everything") << QByteArrayList{"Everything", ""};
        QTest::newRow("trailing description") << QByteArray("a|*.a|b") << QByteArrayList{"a", "*.a", "b", ""};
        QTest::newRow("trailing bar") << QByteArray("a|*.a|") << QByteArrayList{"a", "*.a"};
        QTest::newRow("empty parts kept") << QByteArray("|*.a||*.b") << QByteArrayList{"", "*.a", "", "*.b"};
        QTest::newRow("blanks kept") << QByteArray(" a | *.a ") << QByteArrayList{" a ", " *.a "};
    }
    void FilterTextIsCutIntoDescriptionsAndMasks() {
        QFETCH(QByteArray, filter);
        QFETCH(QByteArrayList, expected);
        QByteArrayList actual;
        for (const FilterEntry& entry : ParseFilter(Bytes(filter)))
            actual << Array(entry.Description) << Array(entry.Mask);
        QCOMPARE(actual, expected);
    }

    void MaskIsSplitIntoPatterns_data() {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<QByteArrayList>("patterns");
        QTest::newRow("one") << QByteArray("*.txt") << QByteArrayList{"*.txt"};
        QTest::newRow("four") << QByteArray("*.txt;*.doc;*.wri;*.rtf")
                              << QByteArrayList{"*.txt", "*.doc", "*.wri", "*.rtf"};
        QTest::newRow("blanks around") << QByteArray(" *.txt ;\t*.doc") << QByteArrayList{"*.txt", "*.doc"};
        QTest::newRow("empty patterns") << QByteArray(";;*.txt;") << QByteArrayList{"*.txt"};
        QTest::newRow("blank inside kept") << QByteArray("my file.*") << QByteArrayList{"my file.*"};
        QTest::newRow("nothing") << QByteArray("") << QByteArrayList{};
    }
    void MaskIsSplitIntoPatterns() {
        QFETCH(QByteArray, mask);
        QFETCH(QByteArrayList, patterns);
        QCOMPARE(QtList(SplitMask(Bytes(mask))), patterns);
    }

    void NamesMatchMasksAsWindowsUsersExpect_data() {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("extension") << QByteArray("*.txt") << QByteArray("a.txt") << true;
        QTest::newRow("extension in capitals") << QByteArray("*.txt") << QByteArray("A.TXT") << true;
        QTest::newRow("pattern in capitals") << QByteArray("*.TXT") << QByteArray("notes.Txt") << true;
        QTest::newRow("further extension") << QByteArray("*.txt") << QByteArray("a.txt.bak") << false;
        QTest::newRow("longer extension") << QByteArray("*.doc") << QByteArray("report.docx") << false;
        QTest::newRow("extension as name") << QByteArray("*.txt") << QByteArray("txt") << false;
        QTest::newRow("two dots") << QByteArray("*.txt") << QByteArray("a.b.txt") << true;
        QTest::newRow("all files, with dot") << QByteArray("*.*") << QByteArray("a.b.c") << true;
        QTest::newRow("all files, without dot") << QByteArray("*.*") << QByteArray("README") << true;
        QTest::newRow("name with any extension") << QByteArray("readme.*") << QByteArray("Readme.md") << true;
        QTest::newRow("name without extension") << QByteArray("readme.*") << QByteArray("readme") << true;
        QTest::newRow("other name") << QByteArray("readme.*") << QByteArray("readmex") << false;
        QTest::newRow("star") << QByteArray("*") << QByteArray("anything at all") << true;
        QTest::newRow("double star") << QByteArray("a**b") << QByteArray("ab") << true;
        QTest::newRow("backtracking") << QByteArray("*a*b*c") << QByteArray("xaybzc") << true;
        QTest::newRow("backtracking fails") << QByteArray("*a*b*c") << QByteArray("xaybzcz") << false;
        QTest::newRow("question mark") << QByteArray("a?c.txt") << QByteArray("abc.txt") << true;
        QTest::newRow("question mark needs one") << QByteArray("a?c.txt") << QByteArray("ac.txt") << false;
        QTest::newRow("question mark only one") << QByteArray("a?c.txt") << QByteArray("abbc.txt") << false;
        QTest::newRow("? is one UTF-8 character") << QByteArray("?.txt") << QByteArray("ä.txt") << true;
        QTest::newRow("? is not one byte") << QByteArray("??.txt") << QByteArray("ä.txt") << false;
        QTest::newRow("? is one invalid byte") << QByteArray("??.txt") << QByteArray("\xff\xfe.txt") << true;
        QTest::newRow("star over invalid bytes") << QByteArray("*.txt") << QByteArray("\xff\xfe.txt") << true;
        QTest::newRow("invalid byte as literal") << QByteArray("\xff*") << QByteArray("\xff.txt") << true;
        QTest::newRow("other invalid byte") << QByteArray("\xfe*") << QByteArray("\xff.txt") << false;
        QTest::newRow("cut UTF-8 at end") << QByteArray("a?") << QByteArray("a\xc3") << true;
        QTest::newRow("overlong form is two bytes") << QByteArray("??") << QByteArray("\xc0\xaf") << true;
        QTest::newRow("invalid byte is no letter") << QByteArray("\xc3*") << QByteArray("\xc3\xa4") << false;
        QTest::newRow("UTF-8 letter case") << QByteArray("ä*") << QByteArray("Ärger.txt") << true;
        QTest::newRow("Greek letter case") << QByteArray("σ*") << QByteArray("Σ.txt") << true;
        QTest::newRow("final sigma") << QByteArray("ς*") << QByteArray("Σ.txt") << true;
        QTest::newRow("Cyrillic letter case") << QByteArray("*.тхт") << QByteArray("файл.ТХТ") << true;
        QTest::newRow("Kelvin sign is k") << QByteArray("*.k") << QByteArray("a.\xe2\x84\xaa") << true;
        QTest::newRow("non-ASCII extension") << QByteArray("*.ä") << QByteArray("x.Ä") << true;
        QTest::newRow("name shorter than extension") << QByteArray("*.txt") << QByteArray(".tx") << false;
        QTest::newRow("different letters") << QByteArray("ä*") << QByteArray("a.txt") << false;
        QTest::newRow("star in name") << QByteArray("*.txt") << QByteArray("a*b.txt") << true;
        QTest::newRow("? matches star in name") << QByteArray("a?b.txt") << QByteArray("a*b.txt") << true;
        QTest::newRow("question mark in name") << QByteArray("what?.txt") << QByteArray("what?.txt") << true;
        QTest::newRow("blank in name") << QByteArray("*.txt") << QByteArray("with space.txt") << true;
        QTest::newRow("second pattern") << QByteArray("*.txt;*.doc") << QByteArray("x.DOC") << true;
        QTest::newRow("no pattern fits") << QByteArray("*.txt;*.doc;*.wri;*.rtf") << QByteArray("x.pdf") << false;
        QTest::newRow("empty mask") << QByteArray("") << QByteArray("a.txt") << false;
        QTest::newRow("blank mask") << QByteArray(" ; ") << QByteArray("a.txt") << false;
    }
    void NamesMatchMasksAsWindowsUsersExpect() {
        QFETCH(QByteArray, mask);
        QFETCH(QByteArray, name);
        QFETCH(bool, matches);
        QCOMPARE(FileMask(Bytes(mask)).Matches(Bytes(name)), matches);
    }

    void OnePatternTakesSemicolonLiterally() {
        QVERIFY(MatchesPattern("a;b.txt", "a;b.*"));
        QVERIFY(!MatchesPattern("a", "a;b"));
        QVERIFY(MatchesPattern("A.TXT", "*.txt"));
    }

    void LetterCaseIsIgnoredInOrder_data() {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QByteArrayList>("sorted");
        QTest::newRow("letters") << QByteArrayList{"b", "C", "a"} << QByteArrayList{"a", "b", "C"};
        QTest::newRow("case ties by bytes") << QByteArrayList{"a", "A", "b", "B"}
                                            << QByteArrayList{"A", "a", "B", "b"};
        QTest::newRow("punctuation and digits first")
            << QByteArrayList{"B.txt", "a.txt", "_x", "10", "9"}
            << QByteArrayList{"10", "9", "_x", "a.txt", "B.txt"};
        QTest::newRow("non-ASCII by character")
            << QByteArrayList{"Ärger", "zeta", "Äpfel", "apfel", "äpfel"}
            << QByteArrayList{"apfel", "zeta", "Äpfel", "äpfel", "Ärger"};
        QTest::newRow("invalid bytes keep a place")
            << QByteArrayList{"\xff", "b", "\xc3\xa4", "A"} << QByteArrayList{"A", "b", "\xc3\xa4", "\xff"};
        QTest::newRow("prefix first") << QByteArrayList{"abc", "AB", "a"} << QByteArrayList{"a", "AB", "abc"};
    }
    void LetterCaseIsIgnoredInOrder() {
        QFETCH(QByteArrayList, names);
        QFETCH(QByteArrayList, sorted);
        std::vector<std::string> list = BytesList(names);
        SortNamesIgnoringCase(list);
        QCOMPARE(QtList(list), sorted);
        for (qsizetype i = 1; i < sorted.size(); ++i)
            QVERIFY2(CompareNamesIgnoringCase(Bytes(sorted[i - 1]), Bytes(sorted[i])) < 0,
                     sorted[i - 1] + " < " + sorted[i]);
    }

    void TextIsLowerCasedForShow_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lower");
        QTest::newRow("ASCII") << QByteArray("/Media/USB Stick") << QByteArray("/media/usb stick");
        QTest::newRow("UTF-8") << QByteArray("/MEDIA/ÄRGER [ΣΩ]") << QByteArray("/media/ärger [σω]");
        QTest::newRow("invalid bytes kept") << QByteArray("A\xff\xc3Z") << QByteArray("a\xff\xc3z");
    }
    void TextIsLowerCasedForShow() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lower);
        QCOMPARE(Array(LowerCaseText(Bytes(text))), lower);
    }

    void FileNameIsJoinedWithOneSeparator_data() {
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("directory") << QByteArray("/home/u") << QByteArray("a.txt") << QByteArray("/home/u/a.txt");
        QTest::newRow("root") << QByteArray("/") << QByteArray("a.txt") << QByteArray("/a.txt");
        QTest::newRow("ends in separator") << QByteArray("/home/u/") << QByteArray("a.txt")
                                           << QByteArray("/home/u/a.txt");
        QTest::newRow("raw bytes") << QByteArray("/d\xfe") << QByteArray("\xff.txt") << QByteArray("/d\xfe/\xff.txt");
        QTest::newRow("blank and star") << QByteArray("/my dir") << QByteArray("a*?.txt")
                                        << QByteArray("/my dir/a*?.txt");
    }
    void FileNameIsJoinedWithOneSeparator() {
        QFETCH(QByteArray, directory);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, fileName);
        QCOMPARE(Array(JoinFileName(Bytes(directory), Bytes(name))), fileName);
    }

    void DirectoriesDifferByLetterCase_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << QByteArray("/home/u") << QByteArray("/home/u") << true;
        QTest::newRow("trailing separator") << QByteArray("/home/u/") << QByteArray("/home/u") << true;
        QTest::newRow("root") << QByteArray("/") << QByteArray("/") << true;
        QTest::newRow("letter case") << QByteArray("/home/Docs") << QByteArray("/home/docs") << false;
        QTest::newRow("parent") << QByteArray("/home") << QByteArray("/home/u") << false;
    }
    void DirectoriesDifferByLetterCase() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(SameDirectory(Bytes(a), Bytes(b)), same);
    }

    void DirectoryRowsShowChainAndSubdirectories_data() {
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArrayList>("subdirectories");
        QTest::addColumn<QByteArrayList>("rows");  // kind|indent|text|path
        QTest::addColumn<int>("currentRow");
        QTest::newRow("nested") << QByteArray("/home/u/docs") << QByteArrayList{"zeta", "Alpha", "beta"}
                                << QByteArrayList{"Root|0|/|/", "Chain|1|home|/home", "Chain|2|u|/home/u",
                                                  "Current|3|docs|/home/u/docs",
                                                  "Sub|4|Alpha|/home/u/docs/Alpha",
                                                  "Sub|4|beta|/home/u/docs/beta",
                                                  "Sub|4|zeta|/home/u/docs/zeta"}
                                << 3;
        QTest::newRow("root") << QByteArray("/") << QByteArrayList{"usr", "bin"}
                              << QByteArrayList{"Current|0|/|/", "Sub|1|bin|/bin", "Sub|1|usr|/usr"} << 0;
        QTest::newRow("root, no subdirectories") << QByteArray("/") << QByteArrayList{}
                                                 << QByteArrayList{"Current|0|/|/"} << 0;
        QTest::newRow("trailing separator") << QByteArray("/home/u/") << QByteArrayList{}
                                            << QByteArrayList{"Root|0|/|/", "Chain|1|home|/home",
                                                              "Current|2|u|/home/u"}
                                            << 2;
        QTest::newRow("repeated separators") << QByteArray("//a//b") << QByteArrayList{"c"}
                                             << QByteArrayList{"Root|0|/|/", "Chain|1|a|/a",
                                                               "Current|2|b|/a/b", "Sub|3|c|/a/b/c"}
                                             << 2;
        QTest::newRow("raw bytes and blanks") << QByteArray("/my dir/\xff") << QByteArrayList{"\xfe x"}
                                              << QByteArrayList{"Root|0|/|/", "Chain|1|my dir|/my dir",
                                                                "Current|2|\xff|/my dir/\xff",
                                                                "Sub|3|\xfe x|/my dir/\xff/\xfe x"}
                                              << 2;
    }
    void DirectoryRowsShowChainAndSubdirectories() {
        QFETCH(QByteArray, directory);
        QFETCH(QByteArrayList, subdirectories);
        QFETCH(QByteArrayList, rows);
        QFETCH(int, currentRow);
        const std::vector<DirectoryRow> built = DirectoryRows(Bytes(directory), BytesList(subdirectories));
        QByteArrayList actual;
        for (const DirectoryRow& row : built)
            actual << KindName(row.Kind) + '|' + QByteArray::number(row.Indent) + '|' + Array(row.Text) + '|' +
                          Array(row.Path);
        QCOMPARE(actual, rows);
        QCOMPARE(CurrentRowIndex(built), std::size_t(currentRow));
    }

    void DirectoryListsMatchingFilesAndSubdirectories_data() {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<ListingContent>("content");
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QByteArrayList>("subdirectories");
        const QByteArrayList textFiles{"a.txt",     "B.TXT",          "link-to-file.txt", "star*.txt",
                                       "what?.txt", "with space.txt", "ümlaut.TXT",       "\xff\xfe.txt"};
        const QByteArrayList directories{"dir.txt", "link-to-dir", "link-to-dir.txt", "link-to-hidden", "sub",
                                         "Zdir"};
        QTest::newRow("text files and directories")
            << QByteArray("*.txt") << ListingContent::FilesAndSubdirectories << textFiles << directories;
        QTest::newRow("text files only") << QByteArray("*.txt") << ListingContent::Files << textFiles
                                         << QByteArrayList{};
        QTest::newRow("directories only") << QByteArray("*.txt") << ListingContent::Subdirectories
                                          << QByteArrayList{} << directories;
        QTest::newRow("all files")
            << QByteArray("*.*") << ListingContent::Files
            << QByteArrayList{"a.txt", "B.TXT", "c.doc", "link-to-file.txt", "notes", "star*.txt",
                              "what?.txt", "with space.txt", "ümlaut.TXT", "\xff\xfe.txt"}
            << QByteArrayList{};
        QTest::newRow("documents") << QByteArray("*.txt;*.doc") << ListingContent::Files
                                   << QByteArrayList{"a.txt", "B.TXT", "c.doc", "link-to-file.txt",
                                                     "star*.txt", "what?.txt", "with space.txt",
                                                     "ümlaut.TXT", "\xff\xfe.txt"}
                                   << QByteArrayList{};
        QTest::newRow("no match") << QByteArray("*.rtf") << ListingContent::Files << QByteArrayList{}
                                  << QByteArrayList{};
        QTest::newRow("empty mask") << QByteArray("") << ListingContent::FilesAndSubdirectories
                                    << QByteArrayList{} << directories;
    }
    void DirectoryListsMatchingFilesAndSubdirectories() {
        QFETCH(QByteArray, mask);
        QFETCH(ListingContent, content);
        QFETCH(QByteArrayList, files);
        QFETCH(QByteArrayList, subdirectories);

        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QByteArray root = QFile::encodeName(temporary.path()) + '/';
        for (const char* name : {"a.txt", "B.TXT", "c.doc", "notes", ".hidden.txt", "with space.txt",
                                 "star*.txt", "what?.txt", "\xff\xfe.txt", "ümlaut.TXT"})
            WriteFile(root + name);
        for (const char* name : {"sub", "Zdir", ".hiddendir", "dir.txt"})
            MakeDirectory(root + name);
        MakeLink("a.txt", root + "link-to-file.txt");
        MakeLink("sub", root + "link-to-dir");
        MakeLink("sub", root + "link-to-dir.txt");
        MakeLink("missing", root + "broken.txt");
        MakeLink("broken-dir", root + "broken-dir");
        MakeLink("loop.txt", root + "loop.txt");
        MakeLink(".hiddendir", root + "link-to-hidden");  // the link itself is not hidden
        QVERIFY(::mkfifo((root + "pipe.txt").constData(), 0644) == 0);

        const DirectoryListing listing = ListDirectory(Bytes(root), FileMask(Bytes(mask)), content);
        QCOMPARE(listing.Error, 0);
        QCOMPARE(QtList(listing.Files), files);
        QCOMPARE(QtList(listing.Subdirectories), subdirectories);
    }

    void DirectoryThatCannotBeReadReportsItsError_data() {
        QTest::addColumn<QByteArray>("relativePath");
        QTest::addColumn<int>("expectedErrno");
        QTest::addColumn<int>("inOutErrorCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing") << QByteArray("gone") << ENOENT << 2 << QByteArray("File not found");
        QTest::newRow("inside a missing one") << QByteArray("gone/deeper") << ENOENT << 2
                                              << QByteArray("File not found");
        QTest::newRow("a file") << QByteArray("file.txt") << ENOTDIR << 3 << QByteArray("Invalid filename");
        QTest::newRow("broken link") << QByteArray("broken") << ENOENT << 2 << QByteArray("File not found");
    }
    void DirectoryThatCannotBeReadReportsItsError() {
        QFETCH(QByteArray, relativePath);
        QFETCH(int, expectedErrno);
        QFETCH(int, inOutErrorCode);
        QFETCH(QByteArray, message);
        QTemporaryDir temporary;
        const QByteArray root = QFile::encodeName(temporary.path()) + '/';
        WriteFile(root + "file.txt");
        MakeLink("nowhere", root + "broken");

        const DirectoryListing listing = ListDirectory(Bytes(root + relativePath), FileMask("*.*"),
                                                       ListingContent::FilesAndSubdirectories);
        QCOMPARE(listing.Error, expectedErrno);
        QVERIFY(listing.Files.empty() && listing.Subdirectories.empty());
        QCOMPARE(InOutErrorCodeFromErrno(listing.Error), inOutErrorCode);
        QCOMPARE(Array(EInOutError(InOutErrorCodeFromErrno(listing.Error)).Message()), message);
    }

    void DirectoryWithoutAccessReportsAccessDenied() {
        QTemporaryDir temporary;
        const QByteArray root = QFile::encodeName(temporary.path());
        QVERIFY(::chmod(root.constData(), 0755) == 0);
        const QByteArray locked = root + "/locked";
        MakeDirectory(locked);
        WriteFile(locked + "/a.txt");
        QVERIFY(::chmod(locked.constData(), 0) == 0);

        DirectoryListing listing;
        {
            ActAsNobody nobody;
            QVERIFY2(nobody.Unprivileged(), "cannot give up root's rights");
            listing = ListDirectory(Bytes(locked), FileMask("*.txt"), ListingContent::Files);
        }
        ::chmod(locked.constData(), 0755);
        QCOMPARE(listing.Error, EACCES);
        QVERIFY(listing.Files.empty());
        QCOMPARE(InOutErrorCodeFromErrno(listing.Error), 5);
    }

    void MountTableIsParsed_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArrayList>("mounts");  // source|mount point|type|ro
        QTest::newRow("plain") << QByteArray("/dev/sda1 / ext4 rw,relatime 0 0\n")
                               << QByteArrayList{"/dev/sda1|/|ext4|rw"};
        QTest::newRow("escaped blank, tab, backslash")
            << QByteArray("/dev/sdb1 /media/u/My\\040Disk\\011x\\134y vfat rw 0 0")
            << QByteArrayList{"/dev/sdb1|/media/u/My Disk\tx\\y|vfat|rw"};
        QTest::newRow("read-only") << QByteArray("/dev/sr0 /media/cd iso9660 ro,nosuid 0 0")
                                   << QByteArrayList{"/dev/sr0|/media/cd|iso9660|ro"};
        QTest::newRow("rofs is not ro") << QByteArray("x /x ext4 rw,errors=remount-ro 0 0")
                                        << QByteArrayList{"x|/x|ext4|rw"};
        QTest::newRow("malformed and empty lines skipped")
            << QByteArray("garbage\n\n/dev/a /a ext4 rw 0 0\nshort /b\n")
            << QByteArrayList{"/dev/a|/a|ext4|rw"};
        QTest::newRow("incomplete escape kept") << QByteArray("s /a\\04 ext4 rw 0 0")
                                                << QByteArrayList{"s|/a\\04|ext4|rw"};
    }
    void MountTableIsParsed() {
        QFETCH(QByteArray, table);
        QFETCH(QByteArrayList, mounts);
        QByteArrayList actual;
        for (const MountEntry& mount : ParseMountTable(Bytes(table)))
            actual << Array(mount.Source) + '|' + Array(mount.MountPoint) + '|' + Array(mount.FileSystemType) + '|' +
                          (mount.ReadOnly ? "ro" : "rw");
        QCOMPARE(actual, mounts);
    }

    void MountsThatUsersCallDrivesAreListed_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArrayList>("removable");
        QTest::addColumn<QByteArrayList>("labels");  // device=label
        QTest::addColumn<QByteArray>("drive");        // type|mount point|text, empty when left out
        const QByteArrayList none;
        QTest::newRow("root disk") << QByteArray("/dev/sda1 / ext4 rw 0 0") << none
                                   << QByteArrayList{"/dev/sda1=System"} << QByteArray("Fixed|/|/ [system]");
        QTest::newRow("disk without label") << QByteArray("/dev/nvme0n1p2 /boot ext4 rw 0 0") << none << none
                                            << QByteArray("Fixed|/boot|/boot []");
        QTest::newRow("exact mount point, text in lower case")
            << QByteArray("/dev/sda3 /Data\\040Store xfs rw 0 0") << none
            << QByteArrayList{"/dev/sda3=Backup Disk"} << QByteArray("Fixed|/Data Store|/data store [backup disk]");
        QTest::newRow("container root") << QByteArray("overlay / overlay rw 0 0") << none << none
                                        << QByteArray("Fixed|/|/ []");
        QTest::newRow("removable: no label") << QByteArray("/dev/sdb1 /media/u/STICK vfat rw 0 0")
                                             << QByteArrayList{"/dev/sdb1"} << QByteArrayList{"/dev/sdb1=STICK"}
                                             << QByteArray("Removable|/media/u/STICK|/media/u/stick");
        QTest::newRow("CD-ROM") << QByteArray("/dev/sr0 /media/cdrom iso9660 ro 0 0") << QByteArrayList{"/dev/sr0"}
                                << QByteArrayList{"/dev/sr0=DISC 1"} << QByteArray("CDRom|/media/cdrom|/media/cdrom [disc 1]");
        QTest::newRow("DVD without label") << QByteArray("/dev/sr0 /media/dvd udf ro 0 0") << none << none
                                           << QByteArray("CDRom|/media/dvd|/media/dvd []");
        QTest::newRow("NFS") << QByteArray("server:/export /mnt/nfs nfs4 rw 0 0") << none << none
                             << QByteArray("Network|/mnt/nfs|/mnt/nfs server:/export");
        QTest::newRow("SMB") << QByteArray("//Host/Share /mnt/smb cifs rw 0 0") << none << none
                             << QByteArray("Network|/mnt/smb|/mnt/smb //host/share");
        QTest::newRow("SSH") << QByteArray("u@host:/srv /home/u/remote fuse.sshfs rw 0 0") << none << none
                             << QByteArray("Network|/home/u/remote|/home/u/remote u@host:/srv");
        QTest::newRow("share without name") << QByteArray("none /mnt/host 9p rw 0 0") << none << none
                                            << QByteArray("Network|/mnt/host|/mnt/host []");
        QTest::newRow("RAM disk at /tmp") << QByteArray("tmpfs /tmp tmpfs rw 0 0") << none << none
                                          << QByteArray("Ram|/tmp|/tmp []");
        QTest::newRow("RAM disk under /mnt") << QByteArray("ramfs /mnt/ram ramfs rw 0 0") << none << none
                                             << QByteArray("Ram|/mnt/ram|/mnt/ram []");
        QTest::newRow("read-only RAM disk") << QByteArray("tmpfs /mnt/tools tmpfs ro 0 0") << none << none
                                            << QByteArray();
        QTest::newRow("runtime state") << QByteArray("tmpfs /run tmpfs rw 0 0") << none << none << QByteArray();
        QTest::newRow("user runtime") << QByteArray("tmpfs /run/user/1000 tmpfs rw 0 0") << none << none
                                      << QByteArray();
        QTest::newRow("shared memory") << QByteArray("tmpfs /dev/shm tmpfs rw 0 0") << none << none << QByteArray();
        QTest::newRow("removable under /run/media") << QByteArray("/dev/sdc1 /run/media/u/KEY exfat rw 0 0")
                                                    << QByteArrayList{"/dev/sdc1"} << none
                                                    << QByteArray("Removable|/run/media/u/KEY|/run/media/u/key");
        QTest::newRow("file bind mount") << QByteArray("/dev/sda1 /etc/hosts ext4 rw 0 0") << none << none
                                         << QByteArray();
        QTest::newRow("container layer") << QByteArray("overlay /var/lib/docker/overlay2/1/merged overlay rw 0 0")
                                         << none << none << QByteArray();
        QTest::newRow("snap image") << QByteArray("/dev/loop3 /snap/core/1 squashfs ro 0 0") << none << none
                                    << QByteArray();
        for (const char* line : {"proc /proc proc rw 0 0", "sysfs /sys sysfs rw 0 0",
                                 "devtmpfs /dev devtmpfs rw 0 0", "devpts /dev/pts devpts rw 0 0",
                                 "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0",
                                 "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0",
                                 "securityfs /sys/kernel/security securityfs rw 0 0",
                                 "debugfs /sys/kernel/debug debugfs rw 0 0", "tracefs /sys/kernel/tracing tracefs rw 0 0",
                                 "pstore /sys/fs/pstore pstore rw 0 0", "bpf /sys/fs/bpf bpf rw 0 0",
                                 "mqueue /dev/mqueue mqueue rw 0 0", "hugetlbfs /dev/hugepages hugetlbfs rw 0 0",
                                 "configfs /sys/kernel/config configfs rw 0 0",
                                 "fusectl /sys/fs/fuse/connections fusectl rw 0 0", "systemd-1 /net autofs rw 0 0",
                                 "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0",
                                 "sunrpc /run/rpc_pipefs rpc_pipefs rw 0 0", "nsfs /run/netns/x nsfs rw 0 0",
                                 "efivarfs /sys/firmware/efi/efivars efivarfs rw 0 0",
                                 "portal /run/user/1000/doc fuse.portal rw 0 0",
                                 "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0",
                                 "lxcfs /var/lib/lxcfs fuse.lxcfs rw 0 0"})
            QTest::newRow(line) << QByteArray(line) << none << none << QByteArray();
    }
    void MountsThatUsersCallDrivesAreListed() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArrayList, removable);
        QFETCH(QByteArrayList, labels);
        QFETCH(QByteArray, drive);
        FakeDevices devices;
        for (const QByteArray& device : removable)
            devices.removable.insert(Bytes(device));
        for (const QByteArray& label : labels)
            devices.labels[Bytes(label.left(label.indexOf('=')))] = Bytes(label.mid(label.indexOf('=') + 1));
        devices.notDirectories = {"/etc/hosts"};

        const std::vector<DriveEntry> drives = DriveEntriesFromMountTable(Bytes(line), devices.Facts());
        QCOMPARE(Described(drives), drive.isEmpty() ? QByteArrayList{} : QByteArrayList{drive});
        for (const QByteArray& device : removable)
            QVERIFY2(!devices.labelsAsked.count(Bytes(device)) || drive.startsWith("CDRom"),
                     "a removable medium was asked for its label");
    }

    void DrivesAreOrderedAndHiddenMountsLeftOut() {
        const QByteArray table = "/dev/sdb1 /media/b ext4 rw 0 0\n"
                                 "/dev/sda1 / ext4 rw 0 0\n"
                                 "tmpfs /tmp tmpfs rw 0 0\n"
                                 "/dev/sdc1 /Media/a ext4 rw 0 0\n"
                                 "/dev/sdd1 /mnt/x ext4 rw 0 0\n"
                                 "/dev/sde1 /mnt/x xfs rw 0 0\n"
                                 "/dev/sda3 /mnt/y ext4 rw 0 0\n"
                                 "tmpfs /mnt/y tmpfs ro 0 0\n";
        FakeDevices devices;
        devices.labels = {{"/dev/sdd1", "Under"}, {"/dev/sde1", "Over"}};
        QCOMPARE(Described(DriveEntriesFromMountTable(Bytes(table), devices.Facts())),
                 (QByteArrayList{"Fixed|/|/ []", "Fixed|/Media/a|/media/a []", "Fixed|/media/b|/media/b []",
                                 "Fixed|/mnt/x|/mnt/x [over]", "Ram|/tmp|/tmp []"}));
    }

    void DeviceFactsComeFromSysfsAndUdevLinks_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QByteArray>("label");
        QTest::newRow("fixed partition") << QByteArray("/dev/sda1") << false << QByteArray("My Disk");
        QTest::newRow("by another link") << QByteArray("/dev/disk/by-uuid/1234") << false << QByteArray("My Disk");
        QTest::newRow("fixed disk") << QByteArray("/dev/sda") << false << QByteArray();
        QTest::newRow("removable partition") << QByteArray("/dev/sdb1") << true << QByteArray("STICK");
        QTest::newRow("removable disk") << QByteArray("/dev/sdb") << true << QByteArray();
        QTest::newRow("unknown device") << QByteArray("/dev/missing") << false << QByteArray();
        QTest::newRow("no device") << QByteArray("tmpfs") << false << QByteArray();
    }
    void DeviceFactsComeFromSysfsAndUdevLinks() {
        QFETCH(QByteArray, source);
        QFETCH(bool, removable);
        QFETCH(QByteArray, label);
        // A small copy of the shapes that the kernel and udev give these trees.
        QTemporaryDir temporary;
        const QByteArray root = QFile::encodeName(temporary.path());
        const QByteArray sys = root + "/sys", dev = root + "/dev";
        for (const char* directory : {"/sys", "/sys/class", "/sys/class/block", "/sys/devices",
                                      "/sys/devices/pci", "/sys/devices/pci/block", "/sys/devices/pci/block/sda",
                                      "/sys/devices/pci/block/sda/sda1", "/sys/devices/usb",
                                      "/sys/devices/usb/block", "/sys/devices/usb/block/sdb",
                                      "/sys/devices/usb/block/sdb/sdb1", "/dev", "/dev/disk",
                                      "/dev/disk/by-label", "/dev/disk/by-uuid"})
            MakeDirectory(root + directory);
        WriteFile(sys + "/devices/pci/block/sda/removable", "0\n");
        WriteFile(sys + "/devices/pci/block/sda/sda1/partition", "1\n");
        WriteFile(sys + "/devices/usb/block/sdb/removable", "1\n");
        WriteFile(sys + "/devices/usb/block/sdb/sdb1/partition", "1\n");
        MakeLink("../../devices/pci/block/sda", sys + "/class/block/sda");
        MakeLink("../../devices/pci/block/sda/sda1", sys + "/class/block/sda1");
        MakeLink("../../devices/usb/block/sdb", sys + "/class/block/sdb");
        MakeLink("../../devices/usb/block/sdb/sdb1", sys + "/class/block/sdb1");
        for (const char* node : {"/sda", "/sda1", "/sdb", "/sdb1"})
            WriteFile(dev + node, "");
        MakeLink("../../sda1", dev + "/disk/by-label/My\\x20Disk");
        MakeLink("../../sdb1", dev + "/disk/by-label/STICK");
        MakeLink("../../sda1", dev + "/disk/by-uuid/1234");

        const DeviceFacts facts = SystemDeviceFacts({Bytes(sys), Bytes(dev)});
        QCOMPARE(facts.IsRemovable(Bytes(source)), removable);
        QCOMPARE(Array(facts.VolumeLabel(Bytes(source))), label);
    }

    void ThisSystemHasARootDrive() {
        const std::vector<DriveEntry> drives = ReadDriveEntries();
        QVERIFY(!drives.empty());
        QCOMPARE(Array(drives.front().MountPoint), QByteArray("/"));
        QVERIFY(DriveIndexOfPath(drives, Bytes(QFile::encodeName(QDir::currentPath()))).has_value());
    }

    void PathBelongsToTheInnermostDrive_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("mountPoint");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("on root") << QByteArray("/etc") << QByteArray("/");
        QTest::newRow("mount point") << QByteArray("/home") << QByteArray("/home");
        QTest::newRow("below") << QByteArray("/home/u/docs") << QByteArray("/home");
        QTest::newRow("innermost") << QByteArray("/home/u/usb/x") << QByteArray("/home/u/usb");
        QTest::newRow("name prefix only") << QByteArray("/home/u/usbx") << QByteArray("/home");
        QTest::newRow("other drive, prefix name") << QByteArray("/homer/x") << QByteArray("/homer");
        QTest::newRow("letter case matters") << QByteArray("/Home/u") << QByteArray("/");
    }
    void PathBelongsToTheInnermostDrive() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, mountPoint);
        std::vector<DriveEntry> drives;
        for (const char* at : {"/", "/home", "/home/u/usb", "/homer"})
            drives.push_back({at, DriveType::Fixed, at});
        const std::optional<std::size_t> index = DriveIndexOfPath(drives, Bytes(path));
        QVERIFY(index.has_value());
        QCOMPARE(Array(drives[*index].MountPoint), mountPoint);
    }

    void NoDriveForARelativePath() { QVERIFY(!DriveIndexOfPath({{"/", DriveType::Fixed, "/ []"}}, "docs")); }
};

QTEST_GUILESS_MAIN(FileSystemRulesTest)
#include "file_system_rules_test.moc"
