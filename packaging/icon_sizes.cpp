// Renders the program's 16 x 16 icon for the desktop's icon theme: the picture
// itself and its enlargements at whole factors, each source pixel becoming a
// square block, so that every size shows the same crisp design; and a scalable
// SVG of the same pixel grid.
//
// Usage: icon_sizes ICON.ico OUTPUT_DIR NAME
// writes OUTPUT_DIR/SIZExSIZE/NAME.png for 16, 32, 48, 64, 128 and 256 pixels
// and OUTPUT_DIR/scalable/NAME.svg.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kFactors[] = {1, 2, 3, 4, 8, 16};

bool Fail(const QString& message) {
    std::fprintf(stderr, "icon_sizes: %s\n", qPrintable(message));
    return false;
}

bool WritePng(const QImage& picture, int factor, const QString& outputDir, const QString& name) {
    const int size = picture.width() * factor;
    const QString folder = QStringLiteral("%1/%2x%2").arg(outputDir).arg(size);
    if (!QDir().mkpath(folder)) return Fail("cannot create " + folder);
    // Qt's fast transformation is nearest-neighbour sampling: at a whole
    // factor it copies each pixel into a block and invents no colour.
    const QImage scaled = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString path = folder + "/" + name + ".png";
    if (!scaled.save(path, "PNG")) return Fail("cannot write " + path);
    return true;
}

// One rectangle for each run of equal opaque pixels in a row; the viewBox is
// the pixel grid, and crisp edges keep the blocks square at any size.
bool WriteSvg(const QImage& picture, const QString& outputDir, const QString& name) {
    const QString folder = outputDir + "/scalable";
    if (!QDir().mkpath(folder)) return Fail("cannot create " + folder);
    QFile file(folder + "/" + name + ".svg");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Fail("cannot write " + file.fileName());
    QTextStream out(&file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width() << "\" height=\""
        << picture.height() << "\" viewBox=\"0 0 " << picture.width() << ' ' << picture.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < picture.height(); ++y) {
        int x = 0;
        while (x < picture.width()) {
            const QRgb colour = picture.pixel(x, y);
            int end = x + 1;
            while (end < picture.width() && picture.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0)
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return Fail("usage: icon_sizes ICON.ico OUTPUT_DIR NAME"), 2;
    QImageReader reader(args[1]);
    QImage picture = reader.read();
    if (picture.isNull()) return Fail(args[1] + ": " + reader.errorString()), 1;
    if (picture.width() != 16 || picture.height() != 16) return Fail(args[1] + " is not a 16 x 16 picture"), 1;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int factor : kFactors)
        if (!WritePng(picture, factor, args[2], args[3])) return 1;
    return WriteSvg(picture, args[2], args[3]) ? 0 : 1;
}
