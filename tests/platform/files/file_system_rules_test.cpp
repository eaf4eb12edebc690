// The rules of the file-system controls: filter text, masks, letter case,
// paths of both kinds of system, directory rows and the drive list. How a
// POSIX system reads directories and drives is tested in
// posix/file_system_posix_test.cpp. The path rows name the system whose rules
// they follow, so that they hold in the build of either system.
#include "doctest.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system_rules.h"

using namespace platform;

namespace {

using Strings = std::vector<std::string>;

std::string KindName(DirectoryRowKind kind) {
    switch (kind) {
        case DirectoryRowKind::Root:
            return "Root";
        case DirectoryRowKind::Chain:
            return "Chain";
        case DirectoryRowKind::Current:
            return "Current";
        case DirectoryRowKind::Sub:
            return "Sub";
    }
    return "?";
}

std::string TypeName(DriveType type) {
    switch (type) {
        case DriveType::Removable:
            return "Removable";
        case DriveType::Fixed:
            return "Fixed";
        case DriveType::Network:
            return "Network";
        case DriveType::CDRom:
            return "CDRom";
        case DriveType::Ram:
            return "Ram";
    }
    return "?";
}

Strings Described(const std::vector<DriveEntry>& drives) {
    Strings out;
    for (const DriveEntry& drive : drives)
        out.push_back(TypeName(drive.Type) + '|' + drive.MountPoint + '|' + drive.Text);
    return out;
}

// Device facts answered from the table row, counting which devices were asked
// for a label.
struct FakeDevices {
    std::set<std::string> removable;
    std::map<std::string, std::string> labels;
    std::set<std::string> notDirectories;
    std::set<std::string> labelsAsked;

    DeviceFacts Facts() {
        DeviceFacts facts;
        facts.IsRemovable = [this](const std::string& source) { return removable.count(source) > 0; };
        facts.VolumeLabel = [this](const std::string& source) {
            labelsAsked.insert(source);
            const auto label = labels.find(source);
            return label == labels.end() ? std::string() : label->second;
        };
        facts.IsDirectory = [this](const std::string& path) { return notDirectories.count(path) == 0; };
        return facts;
    }
};

}  // namespace

// Lists of names show as lists when a comparison fails.
template <>
struct doctest::StringMaker<Strings> {
    static doctest::String convert(const Strings& list) {
        std::string text = "{";
        for (const std::string& item : list)
            text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
        return (text + "}").c_str();
    }
};

TEST_CASE("FilterTextIsCutIntoDescriptionsAndMasks") {
    struct Row {
        std::string_view label;
        std::string filter;
        Strings expected;  // description, mask, description, mask...
    };
    std::vector<Row> cases = {
        {"file-type box",
         "Text Documents (TXT)|*.txt|Word for Windows (DOC)|*.doc|Windows Write (WRI)|*.wri|"
         "Rich Text Format (RTF)|*.rtf|All Docments|*.txt;*.doc;*.wri;*.rtf|All Files|*.*",
         Strings{"Text Documents (TXT)", "*.txt", "Word for Windows (DOC)", "*.doc", "Windows Write (WRI)",
                 "*.wri", "Rich Text Format (RTF)", "*.rtf", "All Docments", "*.txt;*.doc;*.wri;*.rtf",
                 "All Files", "*.*"}},
        {"empty", "", Strings{}},
        {"description alone", "Everything", Strings{"Everything", ""}},
        {"trailing description", "a|*.a|b", Strings{"a", "*.a", "b", ""}},
        {"trailing bar", "a|*.a|", Strings{"a", "*.a"}},
        {"empty parts kept", "|*.a||*.b", Strings{"", "*.a", "", "*.b"}},
        {"blanks kept", " a | *.a ", Strings{" a ", " *.a "}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& filter = sample.filter;
        const auto& expected = sample.expected;
        Strings actual;
        for (const FilterEntry& entry : ParseFilter(filter)) {
            actual.push_back(entry.Description);
            actual.push_back(entry.Mask);
        }
        CHECK(actual == expected);
    }
}

TEST_CASE("MaskIsSplitIntoPatterns") {
    struct Row {
        std::string_view label;
        std::string mask;
        Strings patterns;
    };
    std::vector<Row> cases = {
        {"one", "*.txt", Strings{"*.txt"}},
        {"four", "*.txt;*.doc;*.wri;*.rtf", Strings{"*.txt", "*.doc", "*.wri", "*.rtf"}},
        {"blanks around", " *.txt ;\t*.doc", Strings{"*.txt", "*.doc"}},
        {"empty patterns", ";;*.txt;", Strings{"*.txt"}},
        {"blank inside kept", "my file.*", Strings{"my file.*"}},
        {"nothing", "", Strings{}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& mask = sample.mask;
        const auto& patterns = sample.patterns;
        CHECK(SplitMask(mask) == patterns);
    }
}

TEST_CASE("NamesMatchMasksAsWindowsUsersExpect") {
    struct Row {
        std::string_view label;
        std::string mask;
        std::string name;
        bool matches;
    };
    std::vector<Row> cases = {
        {"extension", "*.txt", "a.txt", true},
        {"extension in capitals", "*.txt", "A.TXT", true},
        {"pattern in capitals", "*.TXT", "notes.Txt", true},
        {"further extension", "*.txt", "a.txt.bak", false},
        {"longer extension", "*.doc", "report.docx", false},
        {"extension as name", "*.txt", "txt", false},
        {"two dots", "*.txt", "a.b.txt", true},
        {"all files, with dot", "*.*", "a.b.c", true},
        {"all files, without dot", "*.*", "README", true},
        {"name with any extension", "readme.*", "Readme.md", true},
        {"name without extension", "readme.*", "readme", true},
        {"other name", "readme.*", "readmex", false},
        {"star", "*", "anything at all", true},
        {"double star", "a**b", "ab", true},
        {"backtracking", "*a*b*c", "xaybzc", true},
        {"backtracking fails", "*a*b*c", "xaybzcz", false},
        {"question mark", "a?c.txt", "abc.txt", true},
        {"question mark needs one", "a?c.txt", "ac.txt", false},
        {"question mark only one", "a?c.txt", "abbc.txt", false},
        {"? is one UTF-8 character", "?.txt", "ä.txt", true},
        {"? is not one byte", "??.txt", "ä.txt", false},
        {"? is one invalid byte", "??.txt", "\xff\xfe.txt", true},
        {"star over invalid bytes", "*.txt", "\xff\xfe.txt", true},
        {"invalid byte as literal", "\xff*", "\xff.txt", true},
        {"other invalid byte", "\xfe*", "\xff.txt", false},
        {"cut UTF-8 at end", "a?", "a\xc3", true},
        {"overlong form is two bytes", "??", "\xc0\xaf", true},
        {"invalid byte is no letter", "\xc3*", "\xc3\xa4", false},
        {"UTF-8 letter case", "ä*", "Ärger.txt", true},
        {"Greek letter case", "σ*", "Σ.txt", true},
        {"Cyrillic letter case", "*.тхт", "файл.ТХТ", true},
        {"non-ASCII extension", "*.ä", "x.Ä", true},
        {"star matches no character", "*.txt", ".txt", true},
        {"star matches no character before a letter", "*.ä", ".Ä", true},
        {"name shorter than extension", "*.txt", ".tx", false},
        {"different letters", "ä*", "a.txt", false},
        {"star in name", "*.txt", "a*b.txt", true},
        {"? matches star in name", "a?b.txt", "a*b.txt", true},
        {"question mark in name", "what?.txt", "what?.txt", true},
        {"blank in name", "*.txt", "with space.txt", true},
        {"second pattern", "*.txt;*.doc", "x.DOC", true},
        {"no pattern fits", "*.txt;*.doc;*.wri;*.rtf", "x.pdf", false},
        {"empty mask", "", "a.txt", false},
        {"blank mask", " ; ", "a.txt", false},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& mask = sample.mask;
        const auto& name = sample.name;
        const auto& matches = sample.matches;
        CHECK(FileMask(mask).Matches(name) == matches);
    }
}

// Letters that fold to another letter than their own capital's small one: the
// final sigma is the capital sigma's too, and the Kelvin sign is a k.
TEST_CASE("LettersThatFoldAsAnotherMatchMasksAsWindowsUsersExpect") {
    struct Row {
        std::string_view label;
        std::string mask;
        std::string name;
    };
    const Row cases[] = {
        {"final sigma", "ς*", "Σ.txt"},
        {"Kelvin sign is k", "*.k", "a.\xe2\x84\xaa"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        CHECK(FileMask(sample.mask).Matches(sample.name));
    }
}

TEST_CASE("OnePatternTakesSemicolonLiterally") {
    CHECK(MatchesPattern("a;b.txt", "a;b.*"));
    CHECK(!MatchesPattern("a", "a;b"));
    CHECK(MatchesPattern("A.TXT", "*.txt"));
}

TEST_CASE("LetterCaseIsIgnoredInOrder") {
    struct Row {
        std::string_view label;
        Strings names;
        Strings sorted;
    };
    std::vector<Row> cases = {
        {"letters", Strings{"b", "C", "a"}, Strings{"a", "b", "C"}},
        {"case ties by bytes", Strings{"a", "A", "b", "B"}, Strings{"A", "a", "B", "b"}},
        {"punctuation and digits first", Strings{"B.txt", "a.txt", "_x", "10", "9"},
         Strings{"10", "9", "_x", "a.txt", "B.txt"}},
        {"non-ASCII by character", Strings{"Ärger", "zeta", "Äpfel", "apfel", "äpfel"},
         Strings{"apfel", "zeta", "Äpfel", "äpfel", "Ärger"}},
        {"invalid bytes keep a place", Strings{"\xff", "b", "\xc3\xa4", "A"},
         Strings{"A", "b", "\xc3\xa4", "\xff"}},
        {"prefix first", Strings{"abc", "AB", "a"}, Strings{"a", "AB", "abc"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& names = sample.names;
        const auto& sorted = sample.sorted;
        std::vector<std::string> list = names;
        SortNamesIgnoringCase(list);
        CHECK(list == sorted);
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            CAPTURE(sorted[i - 1]);
            CAPTURE(sorted[i]);
            CHECK(CompareNamesIgnoringCase(sorted[i - 1], sorted[i]) < 0);
        }
    }
}

TEST_CASE("TextIsLowerCasedForShow") {
    struct Row {
        std::string_view label;
        std::string text;
        std::string lower;
    };
    std::vector<Row> cases = {
        {"ASCII", "/Media/USB Stick", "/media/usb stick"},
        {"UTF-8", "/MEDIA/ÄRGER [ΣΩ]", "/media/ärger [σω]"},
        {"invalid bytes kept", "A\xff\xc3Z", "a\xff\xc3z"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& text = sample.text;
        const auto& lower = sample.lower;
        CHECK(LowerCaseText(text) == lower);
    }
}

TEST_CASE("FileNameIsJoinedWithOneSeparator") {
    struct Row {
        std::string_view label;
        std::string directory;
        std::string name;
        std::string fileName;
    };
    std::vector<Row> cases = {
        {"directory", "/home/u", "a.txt", "/home/u/a.txt"},
        {"root", "/", "a.txt", "/a.txt"},
        {"ends in separator", "/home/u/", "a.txt", "/home/u/a.txt"},
        {"raw bytes", "/d\xfe", "\xff.txt", "/d\xfe/\xff.txt"},
        {"blank and star", "/my dir", "a*?.txt", "/my dir/a*?.txt"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& directory = sample.directory;
        const auto& name = sample.name;
        const auto& fileName = sample.fileName;
        CHECK(JoinFileName(directory, name, PathSystem::Posix) == fileName);
    }
}

TEST_CASE("DirectoriesDifferByLetterCase") {
    struct Row {
        std::string_view label;
        std::string a;
        std::string b;
        bool same;
    };
    std::vector<Row> cases = {
        {"equal", "/home/u", "/home/u", true},
        {"trailing separator", "/home/u/", "/home/u", true},
        {"root", "/", "/", true},
        {"letter case", "/home/Docs", "/home/docs", false},
        {"parent", "/home", "/home/u", false},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& a = sample.a;
        const auto& b = sample.b;
        const auto& same = sample.same;
        CHECK(SameDirectory(a, b, PathSystem::Posix) == same);
    }
}

TEST_CASE("DirectoryRowsShowChainAndSubdirectories") {
    struct Row {
        std::string_view label;
        std::string directory;
        Strings subdirectories;
        Strings rows;  // kind|indent|text|path
        int currentRow;
    };
    std::vector<Row> cases = {
        {"nested", "/home/u/docs", Strings{"zeta", "Alpha", "beta"},
         Strings{"Root|0|/|/", "Chain|1|home|/home", "Chain|2|u|/home/u", "Current|3|docs|/home/u/docs",
                 "Sub|4|Alpha|/home/u/docs/Alpha", "Sub|4|beta|/home/u/docs/beta",
                 "Sub|4|zeta|/home/u/docs/zeta"},
         3},
        {"root", "/", Strings{"usr", "bin"}, Strings{"Current|0|/|/", "Sub|1|bin|/bin", "Sub|1|usr|/usr"}, 0},
        {"root, no subdirectories", "/", Strings{}, Strings{"Current|0|/|/"}, 0},
        {"trailing separator", "/home/u/", Strings{},
         Strings{"Root|0|/|/", "Chain|1|home|/home", "Current|2|u|/home/u"}, 2},
        {"repeated separators", "//a//b", Strings{"c"},
         Strings{"Root|0|/|/", "Chain|1|a|/a", "Current|2|b|/a/b", "Sub|3|c|/a/b/c"}, 2},
        {"raw bytes and blanks", "/my dir/\xff", Strings{"\xfe x"},
         Strings{"Root|0|/|/", "Chain|1|my dir|/my dir", "Current|2|\xff|/my dir/\xff",
                 "Sub|3|\xfe x|/my dir/\xff/\xfe x"},
         2},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& directory = sample.directory;
        const auto& subdirectories = sample.subdirectories;
        const auto& rows = sample.rows;
        const auto& currentRow = sample.currentRow;
        const std::vector<DirectoryRow> built = DirectoryRows(directory, subdirectories, PathSystem::Posix);
        Strings actual;
        for (const DirectoryRow& row : built)
            actual.push_back(KindName(row.Kind) + '|' + std::to_string(row.Indent) + '|' + row.Text + '|' +
                             row.Path);
        CHECK(actual == rows);
        CHECK(CurrentRowIndex(built) == std::size_t(currentRow));
    }
}

TEST_CASE("PathsHaveTheRootsAndNamesOfTheirSystem") {
    struct Row {
        std::string_view label;
        bool windows;
        std::string path;
        std::string root;
        bool absolute;
        Strings names;
    };
    std::vector<Row> cases = {
        {"posix root", false, "/", "/", true, Strings{}},
        {"posix nested", false, "/a//b/", "/", true, Strings{"a", "b"}},
        {"posix relative", false, "a/b", "", false, Strings{"a", "b"}},
        {"posix backslash is a character", false, "c:\\x\\y", "", false, Strings{"c:\\x\\y"}},
        {"drive root", true, "c:\\", "c:\\", true, Strings{}},
        {"drive, slashes", true, "D:/a//b", "D:\\", true, Strings{"a", "b"}},
        {"drive without separator", true, "c:x", "c:", false, Strings{"x"}},
        {"current drive's root", true, "\\Windows", "\\", true, Strings{"Windows"}},
        {"share", true, "\\\\srv\\share\\docs\\a", "\\\\srv\\share\\", true, Strings{"docs", "a"}},
        {"share itself", true, "//srv/share", "\\\\srv\\share", true, Strings{}},
        {"windows relative", true, "docs\\a", "", false, Strings{"docs", "a"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& windows = sample.windows;
        const auto& path = sample.path;
        const auto& root = sample.root;
        const auto& absolute = sample.absolute;
        const auto& names = sample.names;
        const Path parsed(path, windows ? PathSystem::Windows : PathSystem::Posix);
        CHECK(parsed.Root() == root);
        CHECK(parsed.IsAbsolute() == absolute);
        Strings actual;
        for (std::string_view name : parsed.Names())
            actual.push_back(std::string(name));
        CHECK(actual == names);
    }
}

TEST_CASE("WindowsFileNameIsJoinedWithOneBackslash") {
    struct Row {
        std::string_view label;
        std::string directory;
        std::string name;
        std::string fileName;
    };
    std::vector<Row> cases = {
        {"directory", "c:\\Users\\u", "a.txt", "c:\\Users\\u\\a.txt"},
        {"drive root", "c:\\", "a.txt", "c:\\a.txt"},
        {"ends in slash", "c:/dir/", "a.txt", "c:/dir/a.txt"},
        {"share", "\\\\srv\\share", "a.txt", "\\\\srv\\share\\a.txt"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& directory = sample.directory;
        const auto& name = sample.name;
        const auto& fileName = sample.fileName;
        CHECK(JoinFileName(directory, name, PathSystem::Windows) == fileName);
    }
}

TEST_CASE("WindowsDirectoriesIgnoreLetterCase") {
    struct Row {
        std::string_view label;
        std::string a;
        std::string b;
        bool same;
    };
    std::vector<Row> cases = {
        {"letter case", "C:\\Docs", "c:\\docs", true},
        {"letter case beyond ASCII", "c:\\\xC3\x84rger", "c:\\\xC3\xA4rger", true},
        {"trailing separator", "c:\\a\\", "c:\\a", true},
        {"slash and backslash", "c:/a/b", "C:\\A\\B", true},
        {"drive root is not the drive's current directory", "c:\\", "c:", false},
        {"other drive", "c:\\a", "d:\\a", false},
        {"parent", "c:\\a", "c:\\a\\b", false},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& a = sample.a;
        const auto& b = sample.b;
        const auto& same = sample.same;
        CHECK(SameDirectory(a, b, PathSystem::Windows) == same);
    }
}

TEST_CASE("WindowsDirectoryRowsStartAtTheDrive") {
    struct Row {
        std::string_view label;
        std::string directory;
        Strings subdirectories;
        Strings rows;  // kind|indent|text|path
        int currentRow;
    };
    std::vector<Row> cases = {
        {"nested", "C:\\Users\\u", Strings{"Music", "docs"},
         Strings{"Root|0|C:\\|C:\\", "Chain|1|Users|C:\\Users", "Current|2|u|C:\\Users\\u",
                 "Sub|3|docs|C:\\Users\\u\\docs", "Sub|3|Music|C:\\Users\\u\\Music"},
         2},
        {"drive root", "c:\\", Strings{"Windows"},
         Strings{"Current|0|c:\\|c:\\", "Sub|1|Windows|c:\\Windows"}, 0},
        {"slashes and repeated separators", "d:/a//b/", Strings{},
         Strings{"Root|0|d:\\|d:\\", "Chain|1|a|d:\\a", "Current|2|b|d:\\a\\b"}, 2},
        {"share", "\\\\srv\\share\\docs", Strings{},
         Strings{"Root|0|\\\\srv\\share\\|\\\\srv\\share\\", "Current|1|docs|\\\\srv\\share\\docs"}, 1},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& directory = sample.directory;
        const auto& subdirectories = sample.subdirectories;
        const auto& rows = sample.rows;
        const auto& currentRow = sample.currentRow;
        const std::vector<DirectoryRow> built = DirectoryRows(directory, subdirectories, PathSystem::Windows);
        Strings actual;
        for (const DirectoryRow& row : built)
            actual.push_back(KindName(row.Kind) + '|' + std::to_string(row.Indent) + '|' + row.Text + '|' +
                             row.Path);
        CHECK(actual == rows);
        CHECK(CurrentRowIndex(built) == std::size_t(currentRow));
    }
}

TEST_CASE("MountTableIsParsed") {
    struct Row {
        std::string_view label;
        std::string table;
        Strings mounts;  // source|mount point|type|ro
    };
    std::vector<Row> cases = {
        {"plain", "/dev/sda1 / ext4 rw,relatime 0 0\n", Strings{"/dev/sda1|/|ext4|rw"}},
        {"escaped blank, tab, backslash", "/dev/sdb1 /media/u/My\\040Disk\\011x\\134y vfat rw 0 0",
         Strings{"/dev/sdb1|/media/u/My Disk\tx\\y|vfat|rw"}},
        {"read-only", "/dev/sr0 /media/cd iso9660 ro,nosuid 0 0", Strings{"/dev/sr0|/media/cd|iso9660|ro"}},
        {"rofs is not ro", "x /x ext4 rw,errors=remount-ro 0 0", Strings{"x|/x|ext4|rw"}},
        {"malformed and empty lines skipped", "garbage\n\n/dev/a /a ext4 rw 0 0\nshort /b\n",
         Strings{"/dev/a|/a|ext4|rw"}},
        {"incomplete escape kept", "s /a\\04 ext4 rw 0 0", Strings{"s|/a\\04|ext4|rw"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& table = sample.table;
        const auto& mounts = sample.mounts;
        Strings actual;
        for (const MountEntry& mount : ParseMountTable(table))
            actual.push_back(mount.Source + '|' + mount.MountPoint + '|' + mount.FileSystemType + '|' +
                             (mount.ReadOnly ? "ro" : "rw"));
        CHECK(actual == mounts);
    }
}

TEST_CASE("MountsThatUsersCallDrivesAreListed") {
    const Strings none;
    struct Row {
        std::string_view label;
        std::string line;
        Strings removable;
        Strings labels;     // device=label
        std::string drive;  // type|mount point|text, empty when left out
    };
    std::vector<Row> cases = {
        {"root disk", "/dev/sda1 / ext4 rw 0 0", none, Strings{"/dev/sda1=System"}, "Fixed|/|/ [system]"},
        {"disk without label", "/dev/nvme0n1p2 /boot ext4 rw 0 0", none, none, "Fixed|/boot|/boot []"},
        {"exact mount point, text in lower case", "/dev/sda3 /Data\\040Store xfs rw 0 0", none,
         Strings{"/dev/sda3=Backup Disk"}, "Fixed|/Data Store|/data store [backup disk]"},
        {"container root", "overlay / overlay rw 0 0", none, none, "Fixed|/|/ []"},
        {"removable: no label", "/dev/sdb1 /media/u/STICK vfat rw 0 0", Strings{"/dev/sdb1"},
         Strings{"/dev/sdb1=STICK"}, "Removable|/media/u/STICK|/media/u/stick"},
        {"CD-ROM", "/dev/sr0 /media/cdrom iso9660 ro 0 0", Strings{"/dev/sr0"}, Strings{"/dev/sr0=DISC 1"},
         "CDRom|/media/cdrom|/media/cdrom [disc 1]"},
        {"DVD without label", "/dev/sr0 /media/dvd udf ro 0 0", none, none, "CDRom|/media/dvd|/media/dvd []"},
        {"NFS", "server:/export /mnt/nfs nfs4 rw 0 0", none, none,
         "Network|/mnt/nfs|/mnt/nfs server:/export"},
        {"SMB", "//Host/Share /mnt/smb cifs rw 0 0", none, none, "Network|/mnt/smb|/mnt/smb //host/share"},
        {"SSH", "u@host:/srv /home/u/remote fuse.sshfs rw 0 0", none, none,
         "Network|/home/u/remote|/home/u/remote u@host:/srv"},
        {"share without name", "none /mnt/host 9p rw 0 0", none, none, "Network|/mnt/host|/mnt/host []"},
        {"RAM disk at /tmp", "tmpfs /tmp tmpfs rw 0 0", none, none, "Ram|/tmp|/tmp []"},
        {"RAM disk under /mnt", "ramfs /mnt/ram ramfs rw 0 0", none, none, "Ram|/mnt/ram|/mnt/ram []"},
        {"read-only RAM disk", "tmpfs /mnt/tools tmpfs ro 0 0", none, none, ""},
        {"runtime state", "tmpfs /run tmpfs rw 0 0", none, none, ""},
        {"user runtime", "tmpfs /run/user/1000 tmpfs rw 0 0", none, none, ""},
        {"shared memory", "tmpfs /dev/shm tmpfs rw 0 0", none, none, ""},
        {"removable under /run/media", "/dev/sdc1 /run/media/u/KEY exfat rw 0 0", Strings{"/dev/sdc1"}, none,
         "Removable|/run/media/u/KEY|/run/media/u/key"},
        {"file bind mount", "/dev/sda1 /etc/hosts ext4 rw 0 0", none, none, ""},
        {"container layer", "overlay /var/lib/docker/overlay2/1/merged overlay rw 0 0", none, none, ""},
        {"snap image", "/dev/loop3 /snap/core/1 squashfs ro 0 0", none, none, ""},
    };
    for (const char* line : {"proc /proc proc rw 0 0",
                             "sysfs /sys sysfs rw 0 0",
                             "devtmpfs /dev devtmpfs rw 0 0",
                             "devpts /dev/pts devpts rw 0 0",
                             "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0",
                             "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0",
                             "securityfs /sys/kernel/security securityfs rw 0 0",
                             "debugfs /sys/kernel/debug debugfs rw 0 0",
                             "tracefs /sys/kernel/tracing tracefs rw 0 0",
                             "pstore /sys/fs/pstore pstore rw 0 0",
                             "bpf /sys/fs/bpf bpf rw 0 0",
                             "mqueue /dev/mqueue mqueue rw 0 0",
                             "hugetlbfs /dev/hugepages hugetlbfs rw 0 0",
                             "configfs /sys/kernel/config configfs rw 0 0",
                             "fusectl /sys/fs/fuse/connections fusectl rw 0 0",
                             "systemd-1 /net autofs rw 0 0",
                             "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0",
                             "sunrpc /run/rpc_pipefs rpc_pipefs rw 0 0",
                             "nsfs /run/netns/x nsfs rw 0 0",
                             "efivarfs /sys/firmware/efi/efivars efivarfs rw 0 0",
                             "portal /run/user/1000/doc fuse.portal rw 0 0",
                             "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0",
                             "lxcfs /var/lib/lxcfs fuse.lxcfs rw 0 0"})
        cases.push_back({line, line, none, none, ""});
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& line = sample.line;
        const auto& removable = sample.removable;
        const auto& labels = sample.labels;
        const auto& drive = sample.drive;
        FakeDevices devices;
        for (const std::string& device : removable)
            devices.removable.insert(device);
        for (const std::string& label : labels)
            devices.labels[label.substr(0, label.find('='))] = label.substr(label.find('=') + 1);
        devices.notDirectories = {"/etc/hosts"};

        const std::vector<DriveEntry> drives = DriveEntriesFromMountTable(line, devices.Facts());
        CHECK(Described(drives) == (drive.empty() ? Strings{} : Strings{drive}));
        for (const std::string& device : removable)
            CHECK_MESSAGE((!devices.labelsAsked.count(device) || drive.starts_with("CDRom")),
                          "a removable medium was asked for its label");
    }
}

TEST_CASE("DrivesAreOrderedAndHiddenMountsLeftOut") {
    const std::string table =
        "/dev/sdb1 /media/b ext4 rw 0 0\n"
        "/dev/sda1 / ext4 rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sdc1 /Media/a ext4 rw 0 0\n"
        "/dev/sdd1 /mnt/x ext4 rw 0 0\n"
        "/dev/sde1 /mnt/x xfs rw 0 0\n"
        "/dev/sda3 /mnt/y ext4 rw 0 0\n"
        "tmpfs /mnt/y tmpfs ro 0 0\n";
    FakeDevices devices;
    devices.labels = {{"/dev/sdd1", "Under"}, {"/dev/sde1", "Over"}};
    CHECK(Described(DriveEntriesFromMountTable(table, devices.Facts())) ==
          (Strings{"Fixed|/|/ []", "Fixed|/Media/a|/media/a []", "Fixed|/media/b|/media/b []",
                   "Fixed|/mnt/x|/mnt/x [over]", "Ram|/tmp|/tmp []"}));
}

TEST_CASE("DriveListAlwaysHasTheRoot") {
    struct Row {
        std::string_view label;
        std::string table;
        Strings drives;  // type|mount point|text
    };
    std::vector<Row> cases = {
        {"chroot without a root line", "tmpfs /tmp tmpfs rw 0 0\n/dev/sdb1 /mnt/b ext4 rw 0 0\n",
         Strings{"Fixed|/|/ []", "Fixed|/mnt/b|/mnt/b []", "Ram|/tmp|/tmp []"}},
        {"empty table", "", Strings{"Fixed|/|/ []"}},
        {"root in the table is kept as it is", "/dev/sda1 / ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n",
         Strings{"Fixed|/|/ [system]", "Ram|/tmp|/tmp []"}},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& table = sample.table;
        const auto& drives = sample.drives;
        FakeDevices devices;
        devices.labels = {{"/dev/sda1", "System"}};
        CHECK(Described(WithRootDrive(DriveEntriesFromMountTable(table, devices.Facts()))) == drives);
    }
}

TEST_CASE("PathBelongsToTheInnermostDrive") {
    struct Row {
        std::string_view label;
        std::string path;
        std::string mountPoint;
    };
    std::vector<Row> cases = {
        {"root", "/", "/"},
        {"on root", "/etc", "/"},
        {"mount point", "/home", "/home"},
        {"below", "/home/u/docs", "/home"},
        {"innermost", "/home/u/usb/x", "/home/u/usb"},
        {"name prefix only", "/home/u/usbx", "/home"},
        {"other drive, prefix name", "/homer/x", "/homer"},
        {"letter case matters", "/Home/u", "/"},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& path = sample.path;
        const auto& mountPoint = sample.mountPoint;
        std::vector<DriveEntry> drives;
        for (const char* at : {"/", "/home", "/home/u/usb", "/homer"})
            drives.push_back({at, DriveType::Fixed, at});
        const std::optional<std::size_t> index = DriveIndexOfPath(drives, path, PathSystem::Posix);
        REQUIRE(index.has_value());
        CHECK(drives[*index].MountPoint == mountPoint);
    }
}

TEST_CASE("WindowsPathBelongsToItsDriveWithLetterCaseIgnored") {
    struct Row {
        std::string_view label;
        std::string path;
        std::string drive;  // empty when none holds it
    };
    std::vector<Row> cases = {
        {"drive root", "c:\\", "c:\\"}, {"letter case", "C:\\Windows", "c:\\"},
        {"slashes", "D:/x/y", "d:\\"},  {"share", "\\\\SRV\\Share\\docs", "\\\\srv\\share\\"},
        {"no such drive", "e:\\x", ""}, {"relative", "docs", ""},
    };
    for (const Row& sample : cases) {
        CAPTURE(sample.label);
        const auto& path = sample.path;
        const auto& drive = sample.drive;
        std::vector<DriveEntry> drives;
        for (const char* at : {"c:\\", "d:\\", "\\\\srv\\share\\"})
            drives.push_back({at, DriveType::Fixed, at});
        const std::optional<std::size_t> index = DriveIndexOfPath(drives, path, PathSystem::Windows);
        CHECK((index ? drives[*index].MountPoint : std::string()) == drive);
    }
}

TEST_CASE("NoDriveForARelativePath") {
    CHECK(!DriveIndexOfPath({{"/", DriveType::Fixed, "/ []"}}, "docs", PathSystem::Posix));
}
