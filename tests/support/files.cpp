#include "support/files.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // WriteOnly empties an existing file first; a short write returns false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace testsupport

namespace testsupport {

QByteArray MakeDeepFolder(const QByteArray& base) {
    constexpr int kDepth = 24;
    int folder = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray path = base;
    for (int step = 0; folder >= 0 && step < kDepth; ++step) {
        const QByteArray name = QByteArray(197, 'd') + QByteArray::number(100 + step);
        const int inner = ::mkdirat(folder, name.constData(), 0755) == 0
                              ? ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(folder);
        folder = inner;
        path += "/" + name;
    }
    if (folder < 0) return {};
    const int file = ::openat(folder, "in.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, "deep\r\n", 6) == 6;
    if (file >= 0) ::close(file);
    ::close(folder);
    return written ? path : QByteArray();
}

void RemoveDeepFolder(const QByteArray& base) {
    // rm walks a tree of any depth relative to each folder.
    QProcess::execute("rm", {"-rf", QFile::decodeName(base)});
}

int OpenFolderNameByName(const QByteArray& path) {
    int folder = ::open(path.startsWith('/') ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& name : path.split('/')) {
        if (folder < 0 || name.isEmpty()) continue;
        const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = inner;
    }
    return folder;
}

QByteArray ReadAllIn(const QByteArray& folder, const QByteArray& name) {
    const int opened = OpenFolderNameByName(folder);
    const int file = opened >= 0 ? ::openat(opened, name.constData(), O_RDONLY | O_CLOEXEC) : -1;
    if (opened >= 0) ::close(opened);
    if (file < 0) return "<missing>";
    QByteArray bytes;
    char block[4096];
    ssize_t got;
    while ((got = ::read(file, block, sizeof block)) > 0) bytes.append(block, got);
    ::close(file);
    return got < 0 ? QByteArray("<missing>") : bytes;
}

QByteArrayList NamesIn(const QByteArray& folder) {
    QByteArrayList names;
    const int opened = OpenFolderNameByName(folder);
    DIR* entries = opened >= 0 ? ::fdopendir(opened) : nullptr;
    if (!entries) {
        if (opened >= 0) ::close(opened);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.append(name);
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
