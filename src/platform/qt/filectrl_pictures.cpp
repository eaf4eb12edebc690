#include "platform/qt/filectrl_pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>
#include <map>
#include <string>

namespace qtplatform {
namespace {

// A picture is drawn in its own 16-pixel grid, without smoothing, so that
// every edge stays sharp. At a device scale above 1 it is drawn again at that
// scale rather than enlarged, so that slanted and round edges get finer.
//
// At scale 1 Qt puts an unsmoothed one-pixel line on the pixels at its
// coordinates. Scaled, the same pen is drawn around the line's middle, half a
// grid pixel up and to the left; so outlines are then drawn through the grid
// pixels' centres, and Fill takes that shift back, so that at 2x a straight
// edge covers exactly the device pixels of its grid pixel.
struct Picture {
    QSize size;
    void (*draw)(QPainter&);
};

void Fill(QPainter& p, int x, int y, int width, int height, const QColor& color) {
    const QTransform& shift = p.worldTransform();
    p.fillRect(QRectF(x - shift.dx(), y - shift.dy(), width, height), color);
}

QPixmap Render(const Picture& picture, qreal scale) {
    QPixmap pixmap(qRound(picture.size.width() * scale), qRound(picture.size.height() * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (scale != 1) painter.translate(0.5, 0.5);
    picture.draw(painter);
    return pixmap;
}

// Hands views and boxes the picture drawn at the scale of the screen they
// paint on.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(const Picture& picture) : picture_(picture) {}

    QIconEngine* clone() const override { return new PictureEngine(picture_); }
    QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return picture_.size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture_.size}; }

    // QIcon asks for a scaled picture by its size in device pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = std::min(qreal(size.width()) / picture_.size.width(),
                                     qreal(size.height()) / picture_.size.height());
        if (scale <= 0) return {};
        QPixmap pixmap = Render(picture_, scale);
        if (mode != QIcon::Normal && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

private:
    Picture picture_;
};

const QColor kOutline(0x40, 0x40, 0x40);
const QColor kFolderEdge(0x8a, 0x6a, 0x10);
const QColor kFolderBack(0xd8, 0xb0, 0x38);
const QColor kFolderFront(0xf6, 0xd8, 0x6a);
const QColor kFolderLight(0xff, 0xf2, 0xb8);

void FolderBack(QPainter& p) {
    p.setPen(kFolderEdge);
    p.setBrush(kFolderBack);
    p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(6, 2), QPoint(7, 3), QPoint(13, 3), QPoint(13, 13), QPoint(1, 13)}));
}

void DrawClosedFolder(QPainter& p) {
    p.setPen(kFolderEdge);
    p.setBrush(kFolderFront);
    p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(6, 2), QPoint(7, 3), QPoint(14, 3), QPoint(14, 13), QPoint(1, 13)}));
    p.setPen(kFolderLight);
    p.drawLine(2, 5, 13, 5);
    p.drawLine(2, 5, 2, 12);
    p.setPen(kFolderEdge);
    p.drawLine(1, 4, 14, 4);
}

// The front of an open folder, tilted back, so that the inside shows.
void OpenFront(QPainter& p) {
    p.setPen(kFolderEdge);
    p.setBrush(kFolderFront);
    p.drawPolygon(QPolygon({QPoint(4, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
    p.setPen(kFolderLight);
    p.drawLine(5, 8, 13, 8);
}

void DrawOpenFolder(QPainter& p) {
    FolderBack(p);
    OpenFront(p);
}

// The current directory: an open folder with a sheet of paper inside.
void DrawCurrentFolder(QPainter& p) {
    FolderBack(p);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 8);
    p.setPen(QColor(0x30, 0x60, 0xc0));
    for (int y = 3; y <= 7; y += 2) p.drawLine(6, y, 9, y);
    OpenFront(p);
}

// The body of a drive seen from the front, with its top edge lit.
void DriveBody(QPainter& p, int top, int bottom) {
    p.setPen(kOutline);
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    p.drawRect(0, top, 15, bottom - top);
    p.setPen(Qt::white);
    p.drawLine(1, top + 1, 14, top + 1);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawLine(1, bottom - 1, 14, bottom - 1);
}

void DrawHardDisk(QPainter& p) {
    DriveBody(p, 2, 9);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(2, 5, 8, 5);
    Fill(p, 12, 5, 2, 2, QColor(0x20, 0xc0, 0x20));
}

void DrawFloppy(QPainter& p) {
    DriveBody(p, 1, 10);
    Fill(p, 3, 4, 10, 2, Qt::black);
    Fill(p, 11, 7, 3, 2, QColor(0x70, 0x70, 0x70));
}

void DrawCdRom(QPainter& p) {
    DriveBody(p, 4, 10);
    Fill(p, 12, 7, 2, 1, QColor(0xe0, 0x90, 0x10));
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(QColor(0xe8, 0xe8, 0xf8));
    p.drawEllipse(2, 0, 9, 6);
    p.setBrush(QColor(0x90, 0xa8, 0xe0));
    p.drawEllipse(5, 2, 3, 2);
}

void DrawNetwork(QPainter& p) {
    DriveBody(p, 0, 6);
    Fill(p, 12, 3, 2, 1, QColor(0x20, 0xc0, 0x20));
    p.setPen(QColor(0x10, 0x80, 0x10));
    p.drawLine(7, 7, 7, 9);
    p.drawLine(1, 10, 14, 10);
}

void DrawRamDisk(QPainter& p) {
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    for (int x = 3; x <= 12; x += 3) {
        p.drawLine(x, 0, x, 1);
        p.drawLine(x, 9, x, 10);
    }
    p.setPen(Qt::black);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(1, 2, 13, 6);
    Fill(p, 3, 4, 2, 2, QColor(0xd0, 0xd0, 0xd0));
}

const std::map<std::string, Picture, std::less<>>& Pictures() {
    static const QSize drive(16, 11), folder(16, 15);
    static const std::map<std::string, Picture, std::less<>> pictures = {
        {"FLOPPY", {drive, DrawFloppy}},
        {"HARD", {drive, DrawHardDisk}},
        {"NETWORK", {drive, DrawNetwork}},
        {"CDROM", {drive, DrawCdRom}},
        {"RAM", {drive, DrawRamDisk}},
        {"OPENFOLDER", {folder, DrawOpenFolder}},
        {"CURRENTFOLDER", {folder, DrawCurrentFolder}},
        {"CLOSEDFOLDER", {folder, DrawClosedFolder}},
    };
    return pictures;
}

// Each picture's icon is made once; QIcon shares it by reference.
const QIcon& Named(std::string_view name) {
    static const std::map<std::string, QIcon, std::less<>> icons = [] {
        std::map<std::string, QIcon, std::less<>> made;
        for (const auto& [key, picture] : Pictures()) made.emplace(key, QIcon(new PictureEngine(picture)));
        return made;
    }();
    return icons.find(name)->second;
}

}  // namespace

const QIcon& DrivePicture(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable: return Named("FLOPPY");
    case platform::DriveType::Fixed: return Named("HARD");
    case platform::DriveType::Network: return Named("NETWORK");
    case platform::DriveType::CDRom: return Named("CDROM");
    case platform::DriveType::Ram: return Named("RAM");
    }
    return Named("HARD");
}

const QIcon& FolderPicture(platform::DirectoryRowKind kind) {
    switch (kind) {
    case platform::DirectoryRowKind::Root:
    case platform::DirectoryRowKind::Chain: return Named("OPENFOLDER");
    case platform::DirectoryRowKind::Current: return Named("CURRENTFOLDER");
    case platform::DirectoryRowKind::Sub: return Named("CLOSEDFOLDER");
    }
    return Named("CLOSEDFOLDER");
}

QPixmap FileControlPicture(std::string_view name, qreal scale) {
    auto found = Pictures().find(name);
    return found == Pictures().end() ? QPixmap() : Render(found->second, scale);
}

}  // namespace qtplatform
