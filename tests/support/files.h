#pragma once
// Whole-file reads and writes for tests that check what reached the disk.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace testsupport {

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool WriteAll(const QString& path, const QByteArray& bytes);

// Makes a chain of folders inside `base`, each named by 200 bytes, whose path
// is longer than the system takes in one call (PATH_MAX, 4,096 bytes), and a
// file "in.txt" in the innermost; returns the innermost folder's path, or
// empty when it cannot be made. RemoveDeepFolder removes `base` with all in it.
QByteArray MakeDeepFolder(const QByteArray& base);
void RemoveDeepFolder(const QByteArray& base);
// The folder at a path of any length, opened one name at a time as the
// program's own file layer need not: a descriptor to close, or -1.
int OpenFolderNameByName(const QByteArray& path);
// The bytes of the file `name` in `folder`, a path of any length, or
// "<missing>"; NamesIn lists the folder's names, sorted.
QByteArray ReadAllIn(const QByteArray& folder, const QByteArray& name);
QByteArrayList NamesIn(const QByteArray& folder);

}  // namespace testsupport
