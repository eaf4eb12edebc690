/*
 * Reads or writes a whole file through QFile in one call.
 */
#include "support/files.h"

#include <QFile>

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
