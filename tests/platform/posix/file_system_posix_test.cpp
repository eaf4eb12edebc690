// The file-system rules as a POSIX system answers them: reading real
// directories (links, hidden entries, permissions) and the drive facts of
// sysfs and udev's links, and this system's own drive list.
#include "support/files.h"
#include "support/privileges.h"
#include "platform/interface/filectrl.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/posix/drives_posix.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Builds small real trees in temporary directories and compares what the listing and device
// functions report about them, then checks the drive list of the running machine. File names are
// handled as raw bytes throughout, because a POSIX name need not be valid text. The tests work in
// QByteArray, which QCOMPARE can print, while the tested functions take std::string, so Bytes and
// Array convert at each crossing. The helpers that create files, directories and links check their
// own system calls, so a setup failure is reported with the path concerned.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), bytes.size()); }

QByteArray Array(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

// Converts a whole result so that a single QCOMPARE checks its contents, length and order.
QByteArrayList QtList(const std::vector<std::string>& list) {
    QByteArrayList out;
    for (const std::string& item : list)
        out.append(Array(item));
    return out;
}

// A failed check returns from this helper only: the test is marked as failed, but its body goes
// on. The same holds for the two helpers below.
void WriteFile(const QByteArray& path, const QByteArray& content = "x") {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    // QCOMPARE needs both sides to be of one type, hence the cast to the ssize_t that write
    // returns.
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}

void MakeDirectory(const QByteArray& path) { QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData()); }

// The target is stored as given and need not exist. A relative one is resolved from the directory
// that holds the link, not from the current directory.
void MakeLink(const QByteArray& target, const QByteArray& path) {
    QVERIFY2(::symlink(target.constData(), path.constData()) == 0, path.constData());
}

}  // namespace

// Lets the enum be stored in a column of the test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(platform::ListingContent)

class FileSystemPosixTest : public QObject {
    Q_OBJECT

private slots:
    void DirectoryListsMatchingFilesAndSubdirectories_data() {
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<ListingContent>("content");
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QByteArrayList>("subdirectories");
        // The expected order ignores ASCII case, so B.TXT follows a.txt, and names starting with
        // bytes above ASCII come last. The mask ignores case too: *.txt takes B.TXT.
        const QByteArrayList textFiles{"a.txt",     "B.TXT",          "link-to-file.txt", "star*.txt",
                                       "what?.txt", "with space.txt", "ümlaut.TXT",       "\xff\xfe.txt"};
        // The mask does not apply to directories: sub is listed under *.txt. A link to a directory
        // counts as a directory, even when its name ends in .txt.
        const QByteArrayList directories{"dir.txt", "link-to-dir", "link-to-dir.txt", "link-to-hidden", "sub",
                                         "Zdir"};
        QTest::newRow("text files and directories")
            << QByteArray("*.txt") << ListingContent::FilesAndSubdirectories << textFiles << directories;
        QTest::newRow("text files only") << QByteArray("*.txt") << ListingContent::Files << textFiles
                                         << QByteArrayList{};
        QTest::newRow("directories only") << QByteArray("*.txt") << ListingContent::Subdirectories
                                          << QByteArrayList{} << directories;
        // The mask *.* also takes notes, which has no dot.
        QTest::newRow("all files")
            << QByteArray("*.*") << ListingContent::Files
            << QByteArrayList{"a.txt", "B.TXT", "c.doc", "link-to-file.txt", "notes", "star*.txt",
                              "what?.txt", "with space.txt", "ümlaut.TXT", "\xff\xfe.txt"}
            << QByteArrayList{};
        // A semicolon separates alternatives, and the result is one merged list in name order, not
        // one group per mask.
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
        // One name starts with the bytes FF FE, which are not valid UTF-8, and two contain the
        // wildcard characters * and ?. All of them must come back byte for byte.
        for (const char* name : {"a.txt", "B.TXT", "c.doc", "notes", ".hidden.txt", "with space.txt",
                                 "star*.txt", "what?.txt", "\xff\xfe.txt", "ümlaut.TXT"})
            WriteFile(root + name);
        for (const char* name : {"sub", "Zdir", ".hiddendir", "dir.txt"})
            MakeDirectory(root + name);
        MakeLink("a.txt", root + "link-to-file.txt");
        MakeLink("sub", root + "link-to-dir");
        MakeLink("sub", root + "link-to-dir.txt");
        // This link and the two below it can't be followed: the first has no target and the others
        // point to themselves. None appears in an expected list, and they must not turn the
        // listing into an error.
        MakeLink("missing", root + "broken.txt");
        MakeLink("broken-dir", root + "broken-dir");
        MakeLink("loop.txt", root + "loop.txt");
        MakeLink(".hiddendir", root + "link-to-hidden");  // the link itself is not hidden
        // A FIFO matches *.txt but is neither a regular file nor a directory, so it is left out.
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
        // Each row follows one failure through three stages: the errno of the listing, the I/O
        // error code made from it, and the message of the exception with that code. A missing
        // directory goes from ENOENT to 2 to File not found.
        QTest::newRow("missing") << QByteArray("gone") << ENOENT << 2 << QByteArray("File not found");
        QTest::newRow("inside a missing one") << QByteArray("gone/deeper") << ENOENT << 2
                                              << QByteArray("File not found");
        // A path that exists but is no directory gives ENOTDIR and is kept apart from a missing
        // one, with code 3 instead of 2.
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
        // After an error both lists are empty, so no partial result is handed out.
        QVERIFY(listing.Files.empty() && listing.Subdirectories.empty());
        QCOMPARE(InOutErrorCodeFromErrno(listing.Error), inOutErrorCode);
        QCOMPARE(Array(EInOutError(InOutErrorCodeFromErrno(listing.Error)).Message()), message);
    }

    void DirectoryWithoutAccessReportsAccessDenied() {
        QTemporaryDir temporary;
        const QByteArray root = QFile::encodeName(temporary.path());
        // QTemporaryDir creates its directory for the owner alone. Opening it to others lets the
        // unprivileged user reach locked, so that the refusal comes from locked itself and not
        // from its parent.
        QVERIFY(::chmod(root.constData(), 0755) == 0);
        const QByteArray locked = root + "/locked";
        MakeDirectory(locked);
        WriteFile(locked + "/a.txt");
        // The mode is removed only after a.txt has been written, because an ordinary user could no
        // longer create the file afterwards.
        QVERIFY(::chmod(locked.constData(), 0) == 0);

        // Declared outside the block so that the result outlives the ActAsNobody object and can be
        // checked after it is gone.
        DirectoryListing listing;
        {
            // Root is not bound by permission bits, so a run as root would list the directory
            // without an error. The listing therefore has to happen while this object exists.
            ActAsNobody nobody;
            QVERIFY2(nobody.Unprivileged(), "cannot give up root's rights");
            listing = ListDirectory(Bytes(locked), FileMask("*.txt"), ListingContent::Files);
        }
        ::chmod(locked.constData(), 0755);
        QCOMPARE(listing.Error, EACCES);
        QVERIFY(listing.Files.empty());
        QCOMPARE(InOutErrorCodeFromErrno(listing.Error), 5);
    }

    void DeviceFactsComeFromSysfsAndUdevLinks_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QByteArray>("label");
        // Both facts belong to the partition, but from different places: the label is the name of
        // a link to sda1 itself, while the removable flag is found only in the directory of its
        // disk, sda.
        QTest::newRow("fixed partition") << QByteArray("/dev/sda1") << false << QByteArray("My Disk");
        // The source may itself be a link. This one leads to sda1 and must give the same facts.
        QTest::newRow("by another link") << QByteArray("/dev/disk/by-uuid/1234") << false << QByteArray("My Disk");
        QTest::newRow("fixed disk") << QByteArray("/dev/sda") << false << QByteArray();
        QTest::newRow("removable partition") << QByteArray("/dev/sdb1") << true << QByteArray("STICK");
        QTest::newRow("removable disk") << QByteArray("/dev/sdb") << true << QByteArray();
        QTest::newRow("unknown device") << QByteArray("/dev/missing") << false << QByteArray();
        // A source that is no device path, like one that is unknown, counts as fixed and has no
        // label.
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
        // Parents come before their children, because mkdir creates one level at a time.
        for (const char* directory : {"/sys", "/sys/class", "/sys/class/block", "/sys/devices",
                                      "/sys/devices/pci", "/sys/devices/pci/block", "/sys/devices/pci/block/sda",
                                      "/sys/devices/pci/block/sda/sda1", "/sys/devices/usb",
                                      "/sys/devices/usb/block", "/sys/devices/usb/block/sdb",
                                      "/sys/devices/usb/block/sdb/sdb1", "/dev", "/dev/disk",
                                      "/dev/disk/by-label", "/dev/disk/by-uuid"})
            MakeDirectory(root + directory);
        WriteFile(sys + "/devices/pci/block/sda/removable", "0\n");
        // The partition gets no removable file of its own, so its answer has to come from the
        // directory above: sdb1 is removable because sdb holds 1.
        WriteFile(sys + "/devices/pci/block/sda/sda1/partition", "1\n");
        WriteFile(sys + "/devices/usb/block/sdb/removable", "1\n");
        WriteFile(sys + "/devices/usb/block/sdb/sdb1/partition", "1\n");
        // The targets are relative to sys/class/block, so ../../ leads back to sys. Following the
        // sda1 link ends inside the directory of sda, which is how a partition leads to its disk.
        MakeLink("../../devices/pci/block/sda", sys + "/class/block/sda");
        MakeLink("../../devices/pci/block/sda/sda1", sys + "/class/block/sda1");
        MakeLink("../../devices/usb/block/sdb", sys + "/class/block/sdb");
        MakeLink("../../devices/usb/block/sdb/sdb1", sys + "/class/block/sdb1");
        // Ordinary files serve as the nodes, since creating real block devices takes root's
        // rights. They give the links below something to resolve to.
        for (const char* node : {"/sda", "/sda1", "/sdb", "/sdb1"})
            WriteFile(dev + node, "");
        // The doubled backslash puts the four characters \x20 into the link's name, udev's way of
        // writing a space. The label must be decoded to My Disk.
        MakeLink("../../sda1", dev + "/disk/by-label/My\\x20Disk");
        MakeLink("../../sdb1", dev + "/disk/by-label/STICK");
        MakeLink("../../sda1", dev + "/disk/by-uuid/1234");

        // Both roots are passed in, while the sources are still written as /dev paths, so
        // /dev/sda1 has to be looked up under the temporary dev directory.
        const DeviceFacts facts = SystemDeviceFacts({Bytes(sys), Bytes(dev)});
        QCOMPARE(facts.IsRemovable(Bytes(source)), removable);
        QCOMPARE(Array(facts.VolumeLabel(Bytes(source))), label);
    }

    // A folder deeper than PATH_MAX: getcwd, chdir and opendir refuse its
    // path in one piece (the program could not start there: "Invalid
    // filename"); it is entered, read and named all the same.
    void AFolderDeeperThanPathMaxIsEnteredReadAndNamed() {
        QTemporaryDir temporary;
        const QByteArray base = QFile::encodeName(QDir(temporary.path()).canonicalPath());
        const QByteArray start = QFile::encodeName(QDir::currentPath());
        const auto removal = qScopeGuard([&] {
            if (::chdir(start.constData()) != 0) qFatal("cannot go back to the folder the test started in");
            testsupport::RemoveDeepFolder(base);
        });
        const QByteArray deep = testsupport::MakeDeepFolder(base);
        QVERIFY(deep.size() > 4096);
        QCOMPARE(Array(ChangeDirectory(Bytes(deep))), deep);
        QCOMPARE(Array(CurrentDirectory()), deep);
        const DirectoryListing listing = ListDirectory(Bytes(deep), FileMask("*.txt"), ListingContent::Files);
        QCOMPARE(listing.Error, 0);
        QCOMPARE(QtList(listing.Files), QByteArrayList{"in.txt"});
        const DirectoryListing above =
            ListDirectory(Bytes(deep.left(deep.lastIndexOf('/'))), FileMask(), ListingContent::Subdirectories);
        QCOMPARE(QtList(above.Subdirectories), QByteArrayList{deep.mid(deep.lastIndexOf('/') + 1)});
        // A missing folder as deep is refused, and the process stays.
        try {
            ChangeDirectory(Bytes(deep + "/missing/more"));
            QFAIL("entered a missing folder");
        } catch (const EInOutError& error) {
            QCOMPARE(error.ErrorCode(), 2);
        }
        QCOMPARE(Array(CurrentDirectory()), deep);
        QCOMPARE(Array(ChangeDirectory(Bytes(start))), start);
    }

    void ThisSystemHasARootDrive() {
        const std::vector<DriveEntry> drives = ReadDriveEntries();
        QVERIFY(!drives.empty());
        // These checks run on the real machine, so they ask only for what any POSIX system has: a
        // root mount, expected as the first entry.
        QCOMPARE(Array(drives.front().MountPoint), QByteArray("/"));
        // The current directory is absolute and so lies below the root mount at least, whichever
        // drive is found for it.
        QVERIFY(DriveIndexOfPath(drives, Bytes(QFile::encodeName(QDir::currentPath()))).has_value());
    }
};

// The guiless main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(FileSystemPosixTest)
#include "file_system_posix_test.moc"
