// Reading files whole and replacing them atomically, on real files in a
// temporary folder. A failed save must leave the old file exactly as it was and
// no temporary file behind.
#include "platform/exceptions.h"
#include "platform/text_files.h"

#include <QtTest>

#include <csignal>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Bytes(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

std::string PathIn(const QTemporaryDir& dir, std::string_view name) {
    return QFile::encodeName(dir.path()).toStdString() + "/" + std::string(name);
}

// The folder's entries as the system's bytes, so that any temporary file left
// behind shows, whatever its name.
std::set<std::string> EntriesOf(const QTemporaryDir& dir) {
    std::set<std::string> entries;
    DIR* d = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!d) return entries;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.insert(name);
    }
    ::closedir(d);
    return entries;
}

void CreateFile(const std::string& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile file(QFile::decodeName(path.c_str()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(path.c_str(), mode), 0);
}

QByteArray ContentOf(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QByteArray RandomBytes(std::size_t size) {
    std::mt19937 random(7);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (char& c : bytes) c = char(random());
    return bytes;
}

// Caps the size of files this process may write, with the signal that the
// system sends on crossing the cap ignored, so that write() fails with EFBIG.
// Both are restored when the test ends, whichever way it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    bool Applied() const { return applied_; }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
    bool applied_ = false;
};

enum class Setup { MissingFile, EmptyPath, Directory, MissingFolder, Unreadable, ReadOnlyFile, ReadOnlyFolder };

}  // namespace

Q_DECLARE_METATYPE(Setup)

class FileIoTest : public QObject {
    Q_OBJECT

private slots:
    void WrittenBytesReadBackUnchanged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("NUL and high bytes") << Bytes(std::string_view("\0\xFF\xE9\r\x81", 5));
        QTest::newRow("3 MB of random bytes") << RandomBytes(3 << 20);
    }
    void WrittenBytesReadBackUnchanged() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        platform::WriteFileAtomically(path, {bytes.constData(), std::size_t(bytes.size())});
        QCOMPARE(ContentOf(path), bytes);
        QCOMPARE(Bytes(platform::ReadFileBytes(path)), bytes);
        QCOMPARE(EntriesOf(dir), std::set<std::string>{"a.txt"});
    }

    // A long read or write tells its progress as it goes, so that a bar can move:
    // more and more bytes of the same total, ending at the whole file.
    void ProgressRisesToTheTotal_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("severalSteps");
        QTest::newRow("one byte") << 1 << false;
        QTest::newRow("30 MB") << (30 << 20) << true;
        QTest::newRow("30 MB and a byte") << (30 << 20) + 1 << true;
    }
    void ProgressRisesToTheTotal() {
        QFETCH(int, size);
        QFETCH(bool, severalSteps);
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        const std::string bytes(std::size_t(size), 'x');
        const auto check = [&](const std::vector<std::pair<std::uint64_t, std::uint64_t>>& steps) {
            QVERIFY(!steps.empty());
            for (std::size_t i = 0; i < steps.size(); ++i) {
                QCOMPARE(steps[i].second, std::uint64_t(size));
                if (i > 0) QVERIFY(steps[i].first > steps[i - 1].first);
            }
            QCOMPARE(steps.back().first, std::uint64_t(size));
            QCOMPARE(steps.size() > 1, severalSteps);
        };
        std::vector<std::pair<std::uint64_t, std::uint64_t>> written, read;
        platform::WriteFileAtomically(path, bytes, [&](std::uint64_t done, std::uint64_t total) {
            written.emplace_back(done, total);
        });
        check(written);
        const std::string back = platform::ReadFileBytes(path, [&](std::uint64_t done, std::uint64_t total) {
            read.emplace_back(done, total);
        });
        check(read);
        QVERIFY(back == bytes);
    }

    void ReplacingLongerFileLeavesOnlyNewBytes() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, QByteArray(10000, 'x'));
        platform::WriteFileAtomically(path, "short");
        QCOMPARE(ContentOf(path), QByteArray("short"));
        QCOMPARE(EntriesOf(dir), std::set<std::string>{"a.txt"});
    }

    void ReadFailsWithCannotOpen_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("missing file") << Setup::MissingFile;
        QTest::newRow("empty path") << Setup::EmptyPath;
        QTest::newRow("directory") << Setup::Directory;
        QTest::newRow("missing folder") << Setup::MissingFolder;
        // The superuser reads any file whatever its permission bits.
        if (::geteuid() != 0) QTest::newRow("unreadable") << Setup::Unreadable;
    }
    void ReadFailsWithCannotOpen() {
        QFETCH(Setup, setup);
        QTemporaryDir dir;
        std::string path;
        switch (setup) {
        case Setup::EmptyPath: break;
        case Setup::Directory: path = QFile::encodeName(dir.path()).toStdString(); break;
        case Setup::MissingFolder: path = PathIn(dir, "nowhere/a.txt"); break;
        case Setup::Unreadable:
            path = PathIn(dir, "a.txt");
            CreateFile(path, "secret", 0);
            break;
        default: path = PathIn(dir, "missing.txt"); break;
        }
        try {
            platform::ReadFileBytes(path);
            QFAIL("ReadFileBytes succeeded");
        } catch (const EFOpenError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot open file " + path));
        }
    }

    void WriteFailsWithCannotCreateAndChangesNothing_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("read-only file") << Setup::ReadOnlyFile;
        QTest::newRow("missing folder") << Setup::MissingFolder;
        QTest::newRow("directory") << Setup::Directory;
        QTest::newRow("empty path") << Setup::EmptyPath;
        // The superuser creates files in any folder whatever its permission bits.
        if (::geteuid() != 0) QTest::newRow("read-only folder") << Setup::ReadOnlyFolder;
    }
    void WriteFailsWithCannotCreateAndChangesNothing() {
        QFETCH(Setup, setup);
        QTemporaryDir dir;
        const QByteArray old = "old content\r\n";
        std::string path = PathIn(dir, "a.txt");
        switch (setup) {
        case Setup::ReadOnlyFile: CreateFile(path, old, 0444); break;
        case Setup::MissingFolder: path = PathIn(dir, "nowhere/a.txt"); break;
        case Setup::Directory: QVERIFY(QDir(dir.path()).mkdir("a.txt")); break;
        case Setup::EmptyPath: path.clear(); break;
        case Setup::ReadOnlyFolder:
            CreateFile(path, old);
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
            break;
        default: break;
        }
        const std::set<std::string> entriesBefore = EntriesOf(dir);
        const struct stat before = StatOf(path);
        try {
            platform::WriteFileAtomically(path, "new content");
            QFAIL("WriteFileAtomically succeeded");
        } catch (const EFCreateError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot create file " + path));
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QCOMPARE(EntriesOf(dir), entriesBefore);
        if (setup == Setup::ReadOnlyFile || setup == Setup::ReadOnlyFolder) {
            QCOMPARE(ContentOf(path), old);
            const struct stat after = StatOf(path);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
        }
    }

    void WriteFailureAfterCreationKeepsOldFile() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        const QByteArray old = "old content\r\n";
        CreateFile(path, old);
        const std::string bytes(64 * 1024, 'n');
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.Applied());
            try {
                platform::WriteFileAtomically(path, bytes);
                QFAIL("WriteFileAtomically succeeded");
            } catch (const EWriteError& error) {
                QCOMPARE(Bytes(error.Message()), QByteArray("Failed to Save Stream"));
            }
        }
        QCOMPARE(ContentOf(path), old);
        QCOMPARE(EntriesOf(dir), std::set<std::string>{"a.txt"});
    }

    void ReplacingKeepsPermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0755") << 0755;
        QTest::newRow("0604") << 0604;
    }
    void ReplacingKeepsPermissions() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, "old", mode_t(mode));
        const struct stat before = StatOf(path);
        platform::WriteFileAtomically(path, "new");
        const struct stat after = StatOf(path);
        QCOMPARE(int(after.st_mode & 07777), mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(ContentOf(path), QByteArray("new"));
    }

    void NewFileGetsDefaultMode() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "new.txt");
        platform::WriteFileAtomically(path, "new");
        QCOMPARE(int(StatOf(path).st_mode & 07777), int(0666 & ~CurrentUmask()));
    }

    void WritingThroughSymlinkReplacesLinkedFile_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("existing target") << true;
        QTest::newRow("dangling link") << false;
    }
    void WritingThroughSymlinkReplacesLinkedFile() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const std::string target = PathIn(dir, "real/target.txt");
        const std::string link = PathIn(dir, "link.txt");
        if (targetExists) CreateFile(target, "old", 0640);
        QCOMPARE(::symlink("real/target.txt", link.c_str()), 0);
        platform::WriteFileAtomically(link, "new");
        QVERIFY(S_ISLNK(StatOf(link).st_mode));
        QCOMPARE(ContentOf(target), QByteArray("new"));
        if (targetExists) QCOMPARE(int(StatOf(target).st_mode & 07777), 0640);
        QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"target.txt"});
    }

    // Names on disk are bytes; one that is not UTF-8 must still be found.
    void NonUtf8FileNameRoundTrip() {
        QTemporaryDir dir;
        const std::string name = "caf\xE9-\xFF.txt";
        const std::string path = PathIn(dir, name);
        // QTemporaryDir goes through QString and cannot name this file to remove it.
        const auto removeFile = qScopeGuard([&path] { ::unlink(path.c_str()); });
        platform::WriteFileAtomically(path, "bytes");
        QCOMPARE(EntriesOf(dir), std::set<std::string>{name});
        QCOMPARE(Bytes(platform::ReadFileBytes(path)), QByteArray("bytes"));
        platform::WriteFileAtomically(path, "again");
        QCOMPARE(Bytes(platform::ReadFileBytes(path)), QByteArray("again"));
        QCOMPARE(EntriesOf(dir), std::set<std::string>{name});
    }
};

QTEST_GUILESS_MAIN(FileIoTest)
#include "file_io_test.moc"
