// Writes the program's icon into the desktop's icon theme: each picture that
// the icon holds becomes the theme's PNG of that size, pixel for pixel, so the
// theme shows what the program file and the window show (the 16-pixel picture
// drawn for small sizes, the renders of the large drawing above it).
//
// Usage: icon_sizes ICON.ico OUTPUT_DIR NAME SIZE...
// writes OUTPUT_DIR/SIZExSIZE/NAME.png for every SIZE, and fails when the icon
// lacks one of them.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <cstdio>

namespace {

bool Fail(const QString& message) {
    std::fprintf(stderr, "icon_sizes: %s\n", qPrintable(message));
    return false;
}

bool WritePng(const QImage& picture, const QString& outputDir, const QString& name) {
    const QString folder = QStringLiteral("%1/%2x%2").arg(outputDir).arg(picture.width());
    if (!QDir().mkpath(folder)) return Fail("cannot create " + folder);
    const QString path = folder + "/" + name + ".png";
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) return Fail("cannot write " + path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return Fail("usage: icon_sizes ICON.ico OUTPUT_DIR NAME SIZE..."), 2;
    QImageReader reader(args[1], "ico");
    QMap<int, QImage> pictures;
    do {
        const QImage picture = reader.read();
        if (picture.isNull()) return Fail(args[1] + ": " + reader.errorString()), 1;
        if (picture.width() != picture.height()) return Fail(args[1] + " holds a picture that is not square"), 1;
        pictures.insert(picture.width(), picture);
    } while (reader.jumpToNextImage());
    for (qsizetype i = 4; i < args.size(); ++i) {
        const int size = args[i].toInt();
        if (!pictures.contains(size))
            return Fail(QStringLiteral("%1 holds no %2-pixel picture").arg(args[1]).arg(size)), 1;
        if (!WritePng(pictures[size], args[2], args[3])) return 1;
    }
    return 0;
}
