#pragma once
// Whole-file reads and writes for tests that check what reached the disk.
#include <QByteArray>
#include <QString>

namespace testsupport {

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool WriteAll(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
