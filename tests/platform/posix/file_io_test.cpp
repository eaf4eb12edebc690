// Reading files whole and saving them safely, on real files in a temporary
// folder, with real users and permissions. A failed save must leave the old file
// exactly as it was and no temporary file behind; a save that cannot replace the
// file atomically writes it in place and keeps its owner, group, mode and links.
#include "platform/interface/exceptions.h"
#include "platform/files/file_save_rules.h"
#include "platform/text/text_files.h"
#include "platform/interface/filectrl.h"
#include "support/files.h"

#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::literals;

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


// What a save must keep or change of a file, read from the system.
struct FileState {
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    unsigned mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
};

FileState StateOf(const std::string& path) {
    const struct stat st = StatOf(path);
    return {ContentOf(path), st.st_uid, st.st_gid, unsigned(st.st_mode & 07777), st.st_nlink, st.st_ino};
}

// The folder's entries that are not the given file: a temporary file left behind
// shows here.
std::set<std::string> EntriesBesides(const std::string& folder, const std::string& name) {
    std::set<std::string> entries;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {"<cannot read the folder>"};
    while (const dirent* entry = ::readdir(d)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != ".." && entryName != name) entries.insert(entryName);
    }
    ::closedir(d);
    return entries;
}

enum class Inode { Kept, New };

// Checks everything a save must leave right: the bytes, owner, group, mode and
// link count, whether the file is the same inode, and that no temporary file is
// left beside it, where only the given other entries may be.
void VerifySaved(const std::string& path, const FileState& before, const QByteArray& bytes, uid_t owner,
                 gid_t group, Inode inode, const std::set<std::string>& others = {}) {
    const FileState after = StateOf(path);
    QCOMPARE(after.bytes, bytes);
    QCOMPARE(after.owner, owner);
    QCOMPARE(after.group, group);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.links, before.links);
    QCOMPARE(after.inode == before.inode, inode == Inode::Kept);
    const std::size_t slash = path.rfind('/');
    QCOMPARE(EntriesBesides(path.substr(0, slash), path.substr(slash + 1)), others);
}

// The state a new file must have: the bytes, the saver as owner and the folder's
// group or the saver's, the usual mode less the umask, one name and no
// temporary file beside it.
void VerifyNewFile(const std::string& path, const QByteArray& bytes) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    FileState expected;
    expected.mode = 0666 & ~mask;
    expected.links = 1;
    struct stat folder {};
    const std::size_t slash = path.rfind('/');
    ::stat(path.substr(0, slash).c_str(), &folder);
    const gid_t group = (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
    VerifySaved(path, expected, bytes, ::geteuid(), group, Inode::New);
}

// A folder inside the test's folder, with the given owner and mode, which the
// other users of a test can reach.
std::string MakeFolder(const QTemporaryDir& dir, const char* name, uid_t owner, gid_t group, mode_t mode) {
    const std::string folder = PathIn(dir, name);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    if (::mkdir(folder.c_str(), 0755) != 0 || ::chown(folder.c_str(), owner, group) != 0 ||
        ::chmod(folder.c_str(), mode) != 0)
        return {};
    return folder;
}

bool CreateOwnedFile(const std::string& path, const QByteArray& bytes, uid_t owner, gid_t group, mode_t mode) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           ::chown(path.c_str(), owner, group) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// Users for the tests that need more than one: "nobody", and bare numbers that
// need no account, so that no system file is touched.
constexpr uid_t kNobody = 65534;
constexpr uid_t kAlice = 4242, kBob = 4244;
constexpr gid_t kShared = 4243;

struct SaveOutcome {
    int exitCode = -1;
    QByteArray message;
};

// Runs a save in a program of its own as the given user, through setpriv, with
// the extra group when there is one and no other.
SaveOutcome SaveAsUser(const QString& program, uid_t user, std::optional<gid_t> extraGroup,
                       const std::string& path, const QByteArray& bytes) {
    QStringList arguments{QString("--reuid=%1").arg(user), QString("--regid=%1").arg(user)};
    arguments << (extraGroup ? QString("--groups=%1").arg(*extraGroup) : QString("--clear-groups"));
    arguments << program << QFile::decodeName(path.c_str()) << QString::fromUtf8(bytes);
    QProcess process;
    process.start("setpriv", arguments);
    if (!process.waitForFinished(30000)) return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput() + process.readAllStandardError()};
}

// What a piece of work run in a child process reported, or how the child died.
struct ChildOutcome {
    bool exited = false;
    int signal = 0;
    std::string report;
};

// Runs the work in a child process, so that a hang, a memory limit or a kill
// stays there. With a memory allowance, the child may take that much address
// space beyond what it has at the start. The child is stopped after 20 seconds.
ChildOutcome RunInChild(const std::function<std::string()>& work, std::optional<rlim_t> memoryAllowance = {}) {
    int channel[2];
    if (::pipe(channel) != 0) return {false, 0, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(20);
        if (memoryAllowance) {
            std::ifstream status("/proc/self/status");
            std::string line;
            rlim_t size = 0;
            while (std::getline(status, line))
                if (line.rfind("VmSize:", 0) == 0) size = rlim_t(std::stoull(line.substr(7))) * 1024;
            const rlimit limit{size + *memoryAllowance, size + *memoryAllowance};
            if (size == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        }
        const std::string report = work();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildOutcome outcome;
    outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.report = report;
    return outcome;
}

// The message of the error that reading the file raises, or "read" when it succeeds.
std::string ReadOutcome(const std::string& path) {
    try {
        platform::ReadTextFile(path);
        return "read";
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return std::string("raw error: ") + error.what();
    }
}

// Takes the immutable attribute off the folder again when the test ends.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::string folder) : folder_(std::move(folder)) {
        made_ = QProcess::execute("chattr", {"+i", QFile::decodeName(folder_.c_str())}) == 0;
    }
    ~ImmutableFolder() {
        if (made_) QProcess::execute("chattr", {"-i", QFile::decodeName(folder_.c_str())});
    }
    bool Made() const { return made_; }

private:
    std::string folder_;
    bool made_ = false;
};

// Points TMPDIR elsewhere while it lives.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const std::string& folder) {
        if (const char* value = std::getenv("TMPDIR")) saved_ = value;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderVariable() {
        if (saved_) ::setenv("TMPDIR", saved_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> saved_;
};

std::string RegexQuoted(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The name of a temporary file or kept copy that this program makes for a file
// of the given name: marked with the program's name, that of its executable.
std::string CopyNamePattern(const std::string& fileName) {
    const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    return RegexQuoted("." + fileName + "." + program + "-") + "[0-9A-Za-z]{6}";
}

#define SKIP_UNLESS_ROOT() \
    if (::geteuid() != 0) QSKIP("needs root, to act as other users and give files away")

enum class Setup {
    MissingFile, EmptyPath, Directory, MissingFolder, Unreadable, ReadOnlyFile, ReadOnlyFolder, Fifo, ImmutableFile, ThroughAFile
};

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
        VerifyNewFile(path, bytes);
        QCOMPARE(Bytes(platform::ReadFileBytes(path)), bytes);
    }

    // A text in pieces is saved from its pieces, gathered into vectored writes:
    // the file holds them in order, whether it is replaced or written in place
    // (a file with a second name), with empty runs, runs cut by the writes'
    // blocks and more runs than one write takes.
    void RunsAreSavedInOrder_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("inPlace");
        const QList<int> many = [] {
            QList<int> sizes;
            for (int i = 0; i < 300; ++i) sizes << (i * 7919) % 40000 << 0;
            return sizes;
        }();
        for (bool inPlace : {false, true}) {
            const char* way = inPlace ? ", in place" : "";
            QTest::addRow("no runs%s", way) << QList<int>{} << inPlace;
            QTest::addRow("empty runs%s", way) << QList<int>{0, 5, 0, 0, 3, 0} << inPlace;
            QTest::addRow("runs across blocks%s", way) << QList<int>{3 << 20, 3 << 20, 1, 5 << 20} << inPlace;
            QTest::addRow("more runs than one write takes%s", way) << many << inPlace;
        }
    }
    void RunsAreSavedInOrder() {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, inPlace);
        const QByteArray source = RandomBytes(12 << 20);
        std::vector<std::string_view> runs;
        QByteArray expected;
        qsizetype at = 0;
        for (int size : sizes) {
            runs.emplace_back(source.constData() + at, std::size_t(size));
            expected += source.mid(at, size);
            at = (at + size + 17) % (source.size() - (5 << 20));
        }
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        CreateFile(path, "old bytes, longer than some of the new");
        if (inPlace) QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        const ino_t inode = StateOf(path).inode;
        platform::WriteFileAtomically(path, platform::ByteRuns(runs));
        QVERIFY(ContentOf(path) == expected);
        QCOMPARE(StateOf(path).inode == inode, inPlace);
        const std::set<std::string> names = inPlace ? std::set<std::string>{"a.txt", "b.txt"} : std::set<std::string>{"a.txt"};
        QCOMPARE(EntriesOf(dir), names);
    }

    // A text file is decoded while it is read, a block of a few megabytes at a
    // time: a line break or a character that a block's end cuts in two, and a
    // byte that is not UTF-8 far into the file, give the text that decoding the
    // whole file gives.
    void TextFileReadInBlocksIsDecodedAsAWhole_data() {
        QTest::addColumn<QByteArray>("across");  // bytes put across every 4 MiB of the file
        QTest::addColumn<QByteArray>("end");     // and at its end
        QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("lone LF starting a block") << QByteArray("x\n") << QByteArray("\n");
        QTest::newRow("lone CR ending a block") << QByteArray("\rx") << QByteArray("\r");
        QTest::newRow("three-byte character") << QByteArray("\xE2\x82\xAC") << QByteArray("\xE2\x82\xAC");
        QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x98\x80") << QByteArray();
        QTest::newRow("a stray byte after the first block") << QByteArray("\xE9") << QByteArray();
        // A regression: the file was taken for UTF-8 with no text at all.
        QTest::newRow("a lead byte that the file's end cuts short") << QByteArray() << QByteArray("caf\xE9");
    }
    void TextFileReadInBlocksIsDecodedAsAWhole() {
        QFETCH(QByteArray, across);
        QFETCH(QByteArray, end);
        QByteArray bytes;
        while (bytes.size() < (9 << 20)) bytes += "line of text\n";
        for (qsizetype at = 4 << 20, before = 1; at < bytes.size(); at += 4 << 20, ++before)
            bytes.replace(at - before, across.size(), across);
        bytes += end;
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, bytes);
        const platform::DecodedText whole = platform::DecodeText(std::string_view(bytes.constData(), bytes.size()));
        const platform::DecodedText read = platform::ReadTextFile(path);
        QCOMPARE(read.encoding, whole.encoding);
        QVERIFY(read.text == whole.text);
        // The breaks found on the way, where the text is UTF-8 (or ASCII alone),
        // are its CR LF pairs.
        QCOMPARE(read.breaks.has_value(), read.encoding == platform::TextEncoding::Utf8 ||
                                              read.encoding == platform::TextEncoding::Undecided);
        if (read.breaks) {
            std::vector<std::uint32_t> pairs;
            for (std::size_t at = read.text.find("\r\n"); at != std::string::npos; at = read.text.find("\r\n", at + 2))
                pairs.push_back(std::uint32_t(at));
            QVERIFY(*read.breaks == pairs);
        }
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
        const FileState before = StateOf(path);
        platform::WriteFileAtomically(path, "short");
        VerifySaved(path, before, "short", before.owner, before.group, Inode::New);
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
        // Saving onto a pipe would wait for a reader, or swap the pipe for a file.
        QTest::newRow("FIFO") << Setup::Fifo;
        // A file has no names below it, not even "..".
        QTest::newRow("a file taken for a folder") << Setup::ThroughAFile;
        // The superuser creates files in any folder whatever its permission bits.
        if (::geteuid() != 0) QTest::newRow("new file in a read-only folder") << Setup::ReadOnlyFolder;
        // The system refuses to change it, even for the superuser.
        if (::geteuid() == 0) QTest::newRow("immutable file") << Setup::ImmutableFile;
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
        case Setup::ReadOnlyFolder: QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0); break;
        case Setup::Fifo: QCOMPARE(::mkfifo(path.c_str(), 0666), 0); break;
        case Setup::ThroughAFile:
            CreateFile(path, old);
            path += "/../b.txt";
            break;
        case Setup::ImmutableFile:
            CreateFile(path, old);
            if (QProcess::execute("chattr", {"+i", QFile::decodeName(path.c_str())}) != 0)
                QSKIP("chattr +i does not work on this file system");
            break;
        default: break;
        }
        const auto thaw = qScopeGuard([&] {
            if (setup == Setup::ImmutableFile) QProcess::execute("chattr", {"-i", QFile::decodeName(path.c_str())});
        });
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
        if (setup == Setup::ReadOnlyFile || setup == Setup::ImmutableFile) {
            QCOMPARE(ContentOf(path), old);
            const struct stat after = StatOf(path);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_nlink, before.st_nlink);
        }
    }

    // A folder that lets its user add files but not list them still takes saves.
    void FolderThatCannotBeListedStillTakesSaves() {
        QTemporaryDir dir;
        const bool root = ::geteuid() == 0;
        const std::string folder = root ? MakeFolder(dir, "hidden", kAlice, kAlice, 0755) : PathIn(dir, "hidden");
        if (!root) QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/a.txt", fresh = folder + "/b.txt";
        QVERIFY(CreateOwnedFile(path, "old", ::geteuid() == 0 ? kAlice : ::geteuid(),
                                ::geteuid() == 0 ? kAlice : ::getegid(), 0644));
        const FileState before = StateOf(path);
        QCOMPARE(::chmod(folder.c_str(), 0311), 0);
        const auto restore = qScopeGuard([&] { ::chmod(folder.c_str(), 0755); });
        if (root) {
            QCOMPARE(SaveAsUser(saveProgram_, kAlice, {}, path, "new").message, QByteArray());
            QCOMPARE(SaveAsUser(saveProgram_, kAlice, {}, fresh, "fresh").message, QByteArray());
        } else {
            platform::WriteFileAtomically(path, "new");
            platform::WriteFileAtomically(fresh, "fresh");
        }
        QCOMPARE(::chmod(folder.c_str(), 0755), 0);
        VerifySaved(path, before, "new", before.owner, before.group, Inode::New, {"b.txt"});
        QCOMPARE(ContentOf(fresh), QByteArray("fresh"));
    }

    // A folder that the user may not add files to still lets the user's files in
    // it be saved: in place.
    void FileInAReadOnlyFolderIsWrittenInPlace() {
        if (::geteuid() == 0) QSKIP("the superuser may add files to any folder; the tests as other users cover it");
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, "old content", 0640);
        const FileState before = StateOf(path);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); });
        platform::WriteFileAtomically(path, "new");
        VerifySaved(path, before, "new", before.owner, before.group, Inode::Kept);
    }

    void WriteFailureAfterCreationKeepsOldFile() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        const QByteArray old = "old content\r\n";
        CreateFile(path, old);
        const FileState before = StateOf(path);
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
        VerifySaved(path, before, old, before.owner, before.group, Inode::Kept);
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
        const FileState before = StateOf(path);
        platform::WriteFileAtomically(path, "new");
        QCOMPARE(int(StateOf(path).mode), mode);
        VerifySaved(path, before, "new", before.owner, before.group, Inode::New);
    }

    void NewFileGetsDefaultMode() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "new.txt");
        platform::WriteFileAtomically(path, "new");
        QCOMPARE(int(StatOf(path).st_mode & 07777), int(0666 & ~CurrentUmask()));
        VerifyNewFile(path, "new");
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
        const FileState before = StateOf(target);
        QCOMPARE(::symlink("real/target.txt", link.c_str()), 0);
        platform::WriteFileAtomically(link, "new");
        QVERIFY(S_ISLNK(StatOf(link).st_mode));
        if (targetExists) VerifySaved(target, before, "new", before.owner, before.group, Inode::New);
        else VerifyNewFile(target, "new");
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

    // The system refuses a path of PATH_MAX bytes or more in one call: a file
    // in a folder that deep was "Cannot open file" and "Cannot create file".
    // It is read; it is replaced, also through a link beside it, with nothing
    // left over; a new file is made there, also by a name relative to a working
    // folder that deep; a file with a second name is written in place, its old
    // bytes kept meanwhile in a folder as deep; what is missing is refused
    // with the whole path.
    void FileDeeperThanPathMaxIsReadAndSaved() {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(QDir(dir.path()).canonicalPath());
        const QByteArray start = QFile::encodeName(QDir::currentPath());
        int folder = -1;
        const auto removal = qScopeGuard([&] {
            if (folder >= 0) ::close(folder);
            if (::chdir(start.constData()) != 0) qFatal("cannot go back to the folder the test started in");
            testsupport::RemoveDeepFolder(base + "/" + QByteArray(197, 'd') + "100");
        });
        const QByteArray deep = testsupport::MakeDeepFolder(base);
        QVERIFY(deep.size() > 4096);
        folder = testsupport::OpenFolderNameByName(deep);
        QVERIFY(folder >= 0);
        const auto in = [&](const char* name) { return (deep + "/" + name).toStdString(); };
        const auto inode = [&](const char* name) {
            struct stat st {};
            return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_ino : ino_t(0);
        };

        QCOMPARE(Bytes(platform::ReadFileBytes(in("in.txt"))), QByteArray("deep\r\n"));
        QCOMPARE(Bytes(platform::ReadTextFile(in("in.txt")).text), QByteArray("deep\r\n"));

        const ino_t first = inode("in.txt");
        platform::WriteFileAtomically(in("in.txt"), "replaced\r\n");
        QCOMPARE(testsupport::ReadAllIn(deep, "in.txt"), QByteArray("replaced\r\n"));
        QVERIFY(inode("in.txt") != first);
        QCOMPARE(testsupport::NamesIn(deep), QByteArrayList{"in.txt"});

        QCOMPARE(::symlinkat("in.txt", folder, "link.txt"), 0);
        platform::WriteFileAtomically(in("link.txt"), "through the link");
        QCOMPARE(testsupport::ReadAllIn(deep, "in.txt"), QByteArray("through the link"));
        struct stat link {};
        QVERIFY(::fstatat(folder, "link.txt", &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode));
        QCOMPARE(::unlinkat(folder, "link.txt", 0), 0);

        platform::WriteFileAtomically(in("new.txt"), "new");
        QCOMPARE(testsupport::ReadAllIn(deep, "new.txt"), QByteArray("new"));
        QCOMPARE(Bytes(platform::ChangeDirectory(deep.toStdString())), deep);
        platform::WriteFileAtomically("relative.txt", "relative");
        QCOMPARE(testsupport::ReadAllIn(deep, "relative.txt"), QByteArray("relative"));
        QCOMPARE(Bytes(platform::ChangeDirectory(start.toStdString())), start);
        QCOMPARE(testsupport::NamesIn(deep), (QByteArrayList{"in.txt", "new.txt", "relative.txt"}));

        QCOMPARE(::linkat(folder, "in.txt", folder, "second.txt", 0), 0);
        QCOMPARE(::mkdirat(folder, "keep", 0700), 0);
        const ino_t linked = inode("in.txt");
        platform::WriteFileAtomically(in("in.txt"), "in place", {}, platform::SaveSettings{0, in("keep"), {}});
        QCOMPARE(testsupport::ReadAllIn(deep, "second.txt"), QByteArray("in place"));
        QCOMPARE(inode("in.txt"), linked);
        QCOMPARE(testsupport::NamesIn(deep + "/keep"), QByteArrayList{});
        QCOMPARE(testsupport::NamesIn(deep), (QByteArrayList{"in.txt", "keep", "new.txt", "relative.txt", "second.txt"}));

        try {
            platform::ReadFileBytes(in("missing.txt"));
            QFAIL("read a missing file");
        } catch (const EFOpenError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot open file " + in("missing.txt")));
        }
        try {
            platform::WriteFileAtomically(in("nowhere/a.txt"), "lost");
            QFAIL("saved into a missing folder");
        } catch (const EFCreateError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot create file " + in("nowhere/a.txt")));
        }
        QCOMPARE(testsupport::NamesIn(deep), (QByteArrayList{"in.txt", "keep", "new.txt", "relative.txt", "second.txt"}));
    }

    // A path too long for one call is walked in pieces the system takes; the
    // pieces must not change what the path names, however it is spelled.
    void PathDeeperThanPathMaxNamesItsFileHoweverSpelled_data() {
        QTest::addColumn<QByteArray>("spelling");  // "<deep>" stands for the deep folder's absolute path
        QTest::newRow("absolute") << QByteArray("<deep>/in.txt");
        QTest::newRow("relative to the working folder") << QByteArray("<relative>/in.txt");
        QTest::newRow("doubled slashes and a dot") << QByteArray("<deep>//.///in.txt");
        QTest::newRow("through its parent") << QByteArray("<deep>/../<last>/in.txt");
        QTest::newRow("from the root twice") << QByteArray("//<deep>/in.txt");
    }
    void PathDeeperThanPathMaxNamesItsFileHoweverSpelled() {
        QFETCH(QByteArray, spelling);
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(QDir(dir.path()).canonicalPath());
        const QByteArray start = QFile::encodeName(QDir::currentPath());
        const auto removal = qScopeGuard([&] {
            if (::chdir(start.constData()) != 0) qFatal("cannot go back to the folder the test started in");
            testsupport::RemoveDeepFolder(base + "/" + QByteArray(197, 'd') + "100");
        });
        const QByteArray deep = testsupport::MakeDeepFolder(base);
        QVERIFY(deep.size() > 4096);
        QCOMPARE(::chdir(base.constData()), 0);
        const std::string path = spelling.replace("<deep>", deep)
                                     .replace("<relative>", deep.mid(base.size() + 1))
                                     .replace("<last>", deep.mid(deep.lastIndexOf('/') + 1))
                                     .toStdString();
        QVERIFY(path.size() > 4096);
        QCOMPARE(Bytes(platform::ReadFileBytes(path)), QByteArray("deep\r\n"));
        platform::WriteFileAtomically(path, "saved");
        QCOMPARE(testsupport::ReadAllIn(deep, "in.txt"), QByteArray("saved"));
        QCOMPARE(testsupport::NamesIn(deep), QByteArrayList{"in.txt"});
    }

    // Another user's program runs the saves of these tests.
    void initTestCase() {
        helperDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(helperDir_->isValid());
        QVERIFY(QFile::setPermissions(helperDir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                              QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                              QFileDevice::ExeGroup));
        saveProgram_ = helperDir_->filePath("save_file");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/save_file", saveProgram_));
    }

    // A folder that refuses new files leaves no way but writing the file itself:
    // a user's own file in a folder of another user's, and a file in a folder
    // made immutable, which even the superuser cannot add to.
    void FileInAFolderThatRefusesNewFilesIsWrittenInPlace() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "locked", 0, 0, 0755);
        QVERIFY(!folder.empty());
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "old text", kAlice, kAlice, 0644));
        const FileState before = StateOf(path);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kAlice, {}, path, "new text");
        QCOMPARE(outcome.message, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        VerifySaved(path, before, "new text", kAlice, kAlice, Inode::Kept);
    }
    void FileInAnImmutableFolderIsWrittenInPlace() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "frozen", 0, 0, 0755);
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "old text", kAlice, kShared, 0640));
        const FileState before = StateOf(path);
        ImmutableFolder frozen(folder);
        if (!frozen.Made()) QSKIP("chattr +i does not work on this file system");
        platform::WriteFileAtomically(path, "new text");
        VerifySaved(path, before, "new text", kAlice, kShared, Inode::Kept);
        // A new file there cannot be made at all.
        try {
            platform::WriteFileAtomically(folder + "/b.txt", "new");
            QFAIL("the save of a new file succeeded");
        } catch (const EFCreateError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot create file " + folder + "/b.txt"));
        }
        QCOMPARE(EntriesBesides(folder, "a.txt"), std::set<std::string>{});
    }

    // A file mounted over another name, as containers mount their settings files,
    // cannot be renamed over; the save finds that out on renaming, removes its
    // temporary file and writes the file in place.
    void FileThatCannotBeRenamedOverIsWrittenInPlace() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "hosts"), source = PathIn(dir, "mounted");
        CreateFile(path, "under the mount");
        CreateFile(source, "old text", 0640);
        if (QProcess::execute("mount", {"--bind", QFile::decodeName(source.c_str()), QFile::decodeName(path.c_str())}) != 0)
            QSKIP("cannot mount here");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {QFile::decodeName(path.c_str())}); });
        const FileState before = StateOf(path);
        platform::WriteFileAtomically(path, "new text");
        VerifySaved(path, before, "new text", before.owner, before.group, Inode::Kept, {"mounted"});
        QCOMPARE(ContentOf(source), QByteArray("new text"));
    }

    // In a sticky folder only a file's owner may rename over it; another user who
    // may write the file, through its group, writes it in place.
    void AnotherUsersFileInAStickyFolderIsWrittenInPlace() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "shared", 0, 0, 01777);
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "nobody's text", kNobody, kShared, 0664));
        const FileState before = StateOf(path);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kBob, kShared, path, "Bob's text");
        QCOMPARE(outcome.message, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        VerifySaved(path, before, "Bob's text", kNobody, kShared, Inode::Kept);
    }
    void OwnFileInAStickyFolderIsReplacedAtomically() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "shared", 0, 0, 01777);
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "old", kBob, kBob, 0600));
        const FileState before = StateOf(path);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kBob, {}, path, "new");
        QCOMPARE(outcome.exitCode, 0);
        VerifySaved(path, before, "new", kBob, kBob, Inode::New);
        // The superuser may rename there too, and gives the new file the old owner.
        const FileState again = StateOf(path);
        platform::WriteFileAtomically(path, "newer");
        VerifySaved(path, again, "newer", kBob, kBob, Inode::New);
    }

    // Only the superuser can give a file away; a user who saves a group's file
    // still hands the new file to that group, so that the group keeps its access.
    void ReplacementKeepsTheGroupWhereTheOwnerCannotBeKept() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "bobs", kBob, kBob, 0755);
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "old", 0, kShared, 0660));
        const FileState before = StateOf(path);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kBob, kShared, path, "new");
        QCOMPARE(outcome.message, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        VerifySaved(path, before, "new", kBob, kShared, Inode::New);
    }

    // A read-only file stays refused in place as well: nobody may write it.
    void FileTheUserMayNotWriteIsRefusedInEveryFolder() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string folder = MakeFolder(dir, "locked", 0, 0, 0755);
        const std::string path = folder + "/a.txt";
        QVERIFY(CreateOwnedFile(path, "old", 0, 0, 0644));
        const FileState before = StateOf(path);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kNobody, {}, path, "new");
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.message, Bytes("Cannot create file " + path));
        VerifySaved(path, before, "old", 0, 0, Inode::Kept);
    }

    // Replacing one name of a hard-linked file would part it from the others.
    void HardLinkedFileIsWrittenInPlaceUnderEveryName() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        CreateFile(path, "old", 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        const FileState before = StateOf(path);
        platform::WriteFileAtomically(path, "new");
        QCOMPARE(ContentOf(other), QByteArray("new"));
        QCOMPARE(StateOf(other).inode, before.inode);
        QCOMPARE(EntriesOf(dir), (std::set<std::string>{"a.txt", "b.txt"}));
        QVERIFY(::unlink(other.c_str()) == 0);
        FileState single = before;
        single.links = 1;
        VerifySaved(path, single, "new", before.owner, before.group, Inode::Kept);
    }

    // A write in place that fails puts the old bytes back, from memory or from
    // their copy in the temporary folder, and the copy is gone afterwards.
    void FailedWriteInPlacePutsTheOldBytesBack_data() {
        QTest::addColumn<quint64>("inMemoryLimit");
        QTest::newRow("old bytes in memory") << quint64(platform::kOldBytesInMemoryLimit);
        QTest::newRow("old bytes in the temporary folder") << quint64(0);
    }
    void FailedWriteInPlacePutsTheOldBytesBack() {
        QFETCH(quint64, inMemoryLimit);
        QTemporaryDir dir, scratch;
        const platform::SaveSettings settings{inMemoryLimit, QFile::encodeName(scratch.path()).toStdString(), {}};
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        const QByteArray old(3000, 'o');
        CreateFile(path, old, 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        const FileState before = StateOf(path);
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.Applied());
            try {
                platform::WriteFileAtomically(path, std::string(64 * 1024, 'n'), {}, settings);
                QFAIL("the save succeeded");
            } catch (const EWriteError& error) {
                QCOMPARE(Bytes(error.Message()), QByteArray("Failed to Save Stream"));
            }
        }
        VerifySaved(path, before, old, before.owner, before.group, Inode::Kept, {"b.txt"});
        QVERIFY(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

        platform::WriteFileAtomically(path, "new", {}, settings);
        VerifySaved(path, before, "new", before.owner, before.group, Inode::Kept, {"b.txt"});
        QVERIFY(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // When the temporary folder cannot take the old bytes, nothing is written,
    // and the error names the copy that the folder refused, not the file.
    void WriteInPlaceWithoutRoomForTheOldBytesWritesNothing() {
        QTemporaryDir dir;
        const std::string missing = PathIn(dir, "no such folder");
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        CreateFile(path, "old", 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        const FileState before = StateOf(path);
        try {
            platform::WriteFileAtomically(path, "new", {}, platform::SaveSettings{0, missing, {}});
            QFAIL("the save succeeded");
        } catch (const EFCreateError& error) {
            const std::string message = error.Message();
            QVERIFY2(std::regex_match(message, std::regex("Cannot create file " + RegexQuoted(missing) + "/" +
                                                          CopyNamePattern("a.txt"))),
                     message.c_str());
        }
        VerifySaved(path, before, "old", before.owner, before.group, Inode::Kept, {"b.txt"});
    }

    // The temporary folder is the system's, whatever TMPDIR says: the program
    // reads no environment. A save in place keeps its copy there.
    void TemporaryFolderIsTheSystemsWhateverTmpdirSays_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("relative") << QByteArray("scratch");
        QTest::newRow("absolute") << QByteArray("/var/tmp/me");
        QTest::newRow("a folder that does not exist") << QByteArray("/nonexistent/folder");
    }
    void TemporaryFolderIsTheSystemsWhateverTmpdirSays() {
        QFETCH(QByteArray, variable);
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        CreateFile(path, "old", 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        TemporaryFolderVariable tmpdir(variable.toStdString());
        QCOMPARE(platform::SystemTemporaryFolder(), std::string("/tmp"));
        platform::WriteFileAtomically(path, "new");
        QCOMPARE(ContentOf(other), QByteArray("new"));
    }

    // A link that another user planted in a shared sticky folder is not followed,
    // even by the superuser and whatever the system's own setting: the private
    // file it names stays as it was, and no file is made where it points.
    void LinkPlantedInASharedFolderIsNotFollowed_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to an existing private file") << true;
        QTest::newRow("to a new file in a private folder") << false;
    }
    void LinkPlantedInASharedFolderIsNotFollowed() {
        QFETCH(bool, targetExists);
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string shared = MakeFolder(dir, "shared", 0, 0, 01777);
        const std::string secret = MakeFolder(dir, "secret", 0, 0, 0700);
        const std::string target = secret + "/passwords";
        if (targetExists) QVERIFY(CreateOwnedFile(target, "private", 0, 0, 0600));
        const FileState before = StateOf(target);
        const std::string link = shared + "/notes.txt";
        QCOMPARE(::symlink(target.c_str(), link.c_str()), 0);
        QCOMPARE(::lchown(link.c_str(), kAlice, kAlice), 0);
        try {
            platform::WriteFileAtomically(link, "overwritten");
            QFAIL("the save followed the planted link");
        } catch (const EFCreateError& error) {
            QCOMPARE(Bytes(error.Message()), Bytes("Cannot create file " + link));
        }
        QCOMPARE(EntriesBesides(secret, "passwords"), std::set<std::string>{});
        if (targetExists) VerifySaved(target, before, "private", 0, 0, Inode::Kept);
        else QCOMPARE(ContentOf(target), QByteArray("<cannot open>"));
        QVERIFY(S_ISLNK(StatOf(link).st_mode));
        QCOMPARE(EntriesBesides(shared, "notes.txt"), std::set<std::string>{});
    }
    void LinkInASharedFolderIsFollowedWhenItsOwnerIsTheUserOrTheFolders() {
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir;
        const std::string shared = MakeFolder(dir, "shared", kAlice, kAlice, 01777);
        const std::string target = PathIn(dir, "target.txt");
        QVERIFY(CreateOwnedFile(target, "old", kAlice, kAlice, 0644));
        const std::string link = shared + "/notes.txt";
        QCOMPARE(::symlink(target.c_str(), link.c_str()), 0);
        QCOMPARE(::lchown(link.c_str(), kAlice, kAlice), 0);
        // The folder's owner made the link: the superuser follows it.
        FileState before = StateOf(target);
        platform::WriteFileAtomically(link, "by root");
        VerifySaved(target, before, "by root", kAlice, kAlice, Inode::New, {"shared"});
        // The user's own link, followed by that user.
        QCOMPARE(::lchown(link.c_str(), kBob, kBob), 0);
        QVERIFY(CreateOwnedFile(target, "old", kBob, kBob, 0644));
        before = StateOf(target);
        const SaveOutcome outcome = SaveAsUser(saveProgram_, kBob, {}, link, "by Bob");
        QCOMPARE(outcome.message, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        // The link's target is in root's folder, where Bob may add no file: in place.
        VerifySaved(target, before, "by Bob", kBob, kBob, Inode::Kept, {"shared"});
        QVERIFY(S_ISLNK(StatOf(link).st_mode));
        QCOMPARE(EntriesBesides(shared, "notes.txt"), std::set<std::string>{});
    }

    // A save killed half-way leaves the old file whole and at most its own
    // temporary file beside it, named so that a person knows what it is.
    void KilledSaveLeavesTheOldFileAndAtMostItsTemporaryFile() {
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, "old text", 0640);
        const FileState before = StateOf(path);
        const ChildOutcome outcome = RunInChild([&] {
            platform::WriteFileAtomically(path, std::string(16 << 20, 'n'),
                                          [](std::uint64_t, std::uint64_t) { ::raise(SIGKILL); });
            return std::string("not killed");
        });
        QCOMPARE(outcome.signal, SIGKILL);
        const FileState after = StateOf(path);
        QCOMPARE(after.bytes, before.bytes);
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(after.owner, before.owner);
        QCOMPARE(after.group, before.group);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.links, before.links);
        const std::set<std::string> left = EntriesBesides(QFile::encodeName(dir.path()).toStdString(), "a.txt");
        QVERIFY(left.size() <= 1);
        for (const std::string& name : left)
            QVERIFY2(std::regex_match(name, std::regex(CopyNamePattern("a.txt"))), name.c_str());
    }

    // A save in place killed at any point leaves one whole text where the user
    // finds it: the file holds the old text or the new one, or the temporary
    // folder holds a copy of the whole old text. A regression: below the memory
    // limit the old text was only in memory, and a kill took it.
    void KilledSaveInPlaceLeavesOneWholeText_data() {
        QTest::addColumn<quint64>("inMemoryLimit");
        QTest::addColumn<int>("killedAtStep");
        for (int step : {1, 2, 3}) {
            QTest::addRow("old text in memory too, killed at write %d", step)
                << quint64(platform::kOldBytesInMemoryLimit) << step;
            QTest::addRow("old text in the copy alone, killed at write %d", step) << quint64(0) << step;
        }
    }
    void KilledSaveInPlaceLeavesOneWholeText() {
        QFETCH(quint64, inMemoryLimit);
        QFETCH(int, killedAtStep);
        QTemporaryDir dir, scratch;
        const std::string path = PathIn(dir, "a.txt"), other = PathIn(dir, "b.txt");
        const QByteArray old = RandomBytes(9 << 20);
        CreateFile(path, old, 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);
        const std::string newText(13 << 20, 'n');
        const platform::SaveSettings settings{inMemoryLimit, QFile::encodeName(scratch.path()).toStdString(), {}};
        const ChildOutcome outcome = RunInChild([&] {
            int steps = 0;
            platform::WriteFileAtomically(path, newText,
                                          [&](std::uint64_t, std::uint64_t) {
                                              if (++steps == killedAtStep) ::raise(SIGKILL);
                                          },
                                          settings);
            return std::string("not killed");
        });
        QCOMPARE(outcome.signal, SIGKILL);
        const QByteArray now = ContentOf(path);
        const QStringList kept =
            QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(std::regex_match(QFile::encodeName(kept[0]).toStdString(), std::regex(CopyNamePattern("a.txt"))),
                 qPrintable(kept[0]));
        QVERIFY(ContentOf(QFile::encodeName(scratch.filePath(kept[0])).toStdString()) == old);
        // The kill came in the middle of the write: the file holds part of it.
        QVERIFY(now != old);
        QCOMPARE(EntriesOf(dir), (std::set<std::string>{"a.txt", "b.txt"}));
    }

    // A save in place on a full file system while another program takes every
    // block that comes free there: the old text's blocks are never given up
    // before the new text is whole, so the file keeps one whole text. A
    // regression: the file was emptied first, the other writer took its blocks,
    // and both the new text and the old were lost.
    void SaveInPlaceOnAFullFileSystemKeepsOneWholeText_data() {
        QTest::addColumn<int>("newSize");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a longer text cannot be saved") << (700 << 10) << false;
        QTest::newRow("a shorter text is saved") << (300 << 10) << true;
        QTest::newRow("a text of the same length is saved") << (600 << 10) << true;
    }
    void SaveInPlaceOnAFullFileSystemKeepsOneWholeText() {
        QFETCH(int, newSize);
        QFETCH(bool, saved);
        SKIP_UNLESS_ROOT();
        QTemporaryDir dir, scratch;
        const std::string mountPoint = PathIn(dir, "small");
        QVERIFY(::mkdir(mountPoint.c_str(), 0755) == 0);
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", QFile::decodeName(mountPoint.c_str())}) != 0)
            QSKIP("cannot mount a small file system here");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {QFile::decodeName(mountPoint.c_str())}); });
        const std::string path = mountPoint + "/a.txt", other = mountPoint + "/b.txt";
        const QByteArray old = RandomBytes(600 << 10);
        CreateFile(path, old, 0640);
        QCOMPARE(::link(path.c_str(), other.c_str()), 0);

        // The other writer appends to a file of its own there for as long as it
        // lives, taking every block that comes free, and says once when it has
        // filled the file system.
        int full[2];
        QCOMPARE(::pipe(full), 0);
        const std::string hog = mountPoint + "/hog";
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(full[0]);
            const int fd = ::open(hog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            char block[4096] = {};
            bool told = false;
            for (;;) {
                if (::write(fd, block, sizeof block) < 0 && !told) {
                    told = ::write(full[1], "f", 1) == 1;
                }
                if (told) [[maybe_unused]] const ssize_t one = ::write(fd, block, 1);
            }
        }
        ::close(full[1]);
        const auto stopWriter = qScopeGuard([&] {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
        });
        char signal;
        QCOMPARE(::read(full[0], &signal, 1), ssize_t(1));
        ::close(full[0]);

        const std::string newText(std::size_t(newSize), 'n');
        const platform::SaveSettings settings{platform::kOldBytesInMemoryLimit, QFile::encodeName(scratch.path()).toStdString(), {}};
        try {
            platform::WriteFileAtomically(path, newText, {}, settings);
            QVERIFY2(saved, "the save succeeded on a full file system");
            QVERIFY(ContentOf(path) == Bytes(newText));
        } catch (const EWriteError& error) {
            QVERIFY2(!saved, error.what());
            QCOMPARE(Bytes(error.Message()), QByteArray("Failed to Save Stream"));
            QVERIFY(ContentOf(path) == old);
        }
        QVERIFY(ContentOf(other) == ContentOf(path));
        // The copy of the old text is gone once the file is whole again.
        QVERIFY(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // A text file that starts with a UTF-16 byte order mark is read as UTF-16
    // and saved back as UTF-16 of the same order: the same bytes, with CR LF
    // breaks. A regression: each CR LF became bytes of UTF-8 between the
    // UTF-16 units, and the file was corrupted.
    void Utf16FileIsSavedBackAsUtf16_data() {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QByteArray>("savedBytes");
        QTest::newRow("little-endian, CR LF")
            << Bytes("\xFF\xFEh\0\xE9\0\r\0\n\0"sv) << Bytes("\xFF\xFEh\0\xE9\0\r\0\n\0"sv);
        QTest::newRow("big-endian, lone LF")
            << Bytes("\xFE\xFF\0h\0\n\xD8\x3D\xDE\x00"sv) << Bytes("\xFE\xFF\0h\0\r\0\n\xD8\x3D\xDE\x00"sv);
    }
    void Utf16FileIsSavedBackAsUtf16() {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QByteArray, savedBytes);
        QTemporaryDir dir;
        const std::string path = PathIn(dir, "a.txt");
        CreateFile(path, fileBytes);
        const platform::DecodedText read = platform::ReadTextFile(path);
        platform::WriteFileAtomically(path, platform::EncodeForSaving(read.text, read.encoding));
        QCOMPARE(ContentOf(path), savedBytes);
    }

    // Only plain files are read; anything else fails at once, without waiting for
    // a writer that may never come or reading without end.
    void OpenRefusesWhatIsNoPlainFileAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    void OpenRefusesWhatIsNoPlainFileAtOnce() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::string path = PathIn(dir, "special");
        int socketFd = -1;
        const auto closeSocket = qScopeGuard([&] { if (socketFd >= 0) ::close(socketFd); });
        if (kind == "fifo") QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        if (kind == "folder") QCOMPARE(::mkdir(path.c_str(), 0700), 0);
        if (kind == "device") path = "/dev/null";
        if (kind == "socket") {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(path.size() < sizeof address.sun_path);
            std::copy(path.begin(), path.end(), address.sun_path);
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        const ChildOutcome outcome = RunInChild([&] { return ReadOutcome(path); });
        QCOMPARE(outcome.signal, 0);  // not stopped by the alarm while waiting
        QCOMPARE(outcome.report, "Cannot open file " + path);
    }

    // A device without end, and a file larger than memory, end in "Cannot open
    // file", not in the library's own out-of-memory message. The child's address
    // space is limited, so that a fault shows quickly instead of filling memory;
    // AddressSanitizer cannot start under such a limit, so a sanitized run skips.
    void ReadingBeyondMemoryIsCannotOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("/dev/zero") << "zero";
        QTest::newRow("a file larger than memory allows") << "large";
    }
    void ReadingBeyondMemoryIsCannotOpen() {
        QFETCH(QString, kind);
        if (std::getenv("KELVRA_SANITIZED")) QSKIP("AddressSanitizer cannot run under a memory limit");
        QTemporaryDir dir;
        std::string path = "/dev/zero";
        if (kind == "large") {
            path = PathIn(dir, "large.txt");
            CreateFile(path, "x");
            QCOMPARE(::truncate(path.c_str(), off_t(1) << 30), 0);  // sparse: costs no disk
        }
        const ChildOutcome outcome = RunInChild([&] { return ReadOutcome(path); }, rlim_t(256) << 20);
        QCOMPARE(outcome.signal, 0);
        QCOMPARE(outcome.report, "Cannot open file " + path);
    }

private:
    std::unique_ptr<QTemporaryDir> helperDir_;
    QString saveProgram_;
};

QTEST_GUILESS_MAIN(FileIoTest)
#include "file_io_test.moc"
