#include "platform/qt/filectrl_pictures.h"

#include <QPainter>
#include <QPolygon>
#include <functional>
#include <map>
#include <string>

namespace qtplatform {
namespace {

// Small pictures are drawn pixel by pixel, without smoothing, so that every
// edge stays sharp at 16 pixels.
QPixmap Draw(int width, int height, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter);
    return pixmap;
}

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

QPixmap ClosedFolder() {
    return Draw(16, 15, [](QPainter& p) {
        p.setPen(kFolderEdge);
        p.setBrush(kFolderFront);
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(6, 2), QPoint(7, 3), QPoint(14, 3), QPoint(14, 13), QPoint(1, 13)}));
        p.setPen(kFolderLight);
        p.drawLine(2, 5, 13, 5);
        p.drawLine(2, 5, 2, 12);
        p.setPen(kFolderEdge);
        p.drawLine(1, 4, 14, 4);
    });
}

// The front of an open folder, tilted back, so that the inside shows.
void OpenFront(QPainter& p) {
    p.setPen(kFolderEdge);
    p.setBrush(kFolderFront);
    p.drawPolygon(QPolygon({QPoint(4, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
    p.setPen(kFolderLight);
    p.drawLine(5, 8, 13, 8);
}

QPixmap OpenFolder() {
    return Draw(16, 15, [](QPainter& p) {
        FolderBack(p);
        OpenFront(p);
    });
}

// The current directory: an open folder with a sheet of paper inside.
QPixmap CurrentFolder() {
    return Draw(16, 15, [](QPainter& p) {
        FolderBack(p);
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 8);
        p.setPen(QColor(0x30, 0x60, 0xc0));
        for (int y = 3; y <= 7; y += 2) p.drawLine(6, y, 9, y);
        OpenFront(p);
    });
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

QPixmap HardDisk() {
    return Draw(16, 11, [](QPainter& p) {
        DriveBody(p, 2, 9);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(2, 5, 8, 5);
        p.fillRect(12, 5, 2, 2, QColor(0x20, 0xc0, 0x20));
    });
}

QPixmap Floppy() {
    return Draw(16, 11, [](QPainter& p) {
        DriveBody(p, 1, 10);
        p.fillRect(3, 4, 10, 2, Qt::black);
        p.fillRect(11, 7, 3, 2, QColor(0x70, 0x70, 0x70));
    });
}

QPixmap CdRom() {
    return Draw(16, 11, [](QPainter& p) {
        DriveBody(p, 4, 10);
        p.fillRect(12, 7, 2, 1, QColor(0xe0, 0x90, 0x10));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(QColor(0xe8, 0xe8, 0xf8));
        p.drawEllipse(2, 0, 9, 6);
        p.setBrush(QColor(0x90, 0xa8, 0xe0));
        p.drawEllipse(5, 2, 3, 2);
    });
}

QPixmap Network() {
    return Draw(16, 11, [](QPainter& p) {
        DriveBody(p, 0, 6);
        p.fillRect(12, 3, 2, 1, QColor(0x20, 0xc0, 0x20));
        p.setPen(QColor(0x10, 0x80, 0x10));
        p.drawLine(7, 7, 7, 9);
        p.drawLine(1, 10, 14, 10);
    });
}

QPixmap RamDisk() {
    return Draw(16, 11, [](QPainter& p) {
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        for (int x = 3; x <= 12; x += 3) {
            p.drawLine(x, 0, x, 1);
            p.drawLine(x, 9, x, 10);
        }
        p.setPen(Qt::black);
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRect(1, 2, 13, 6);
        p.fillRect(3, 4, 2, 2, QColor(0xd0, 0xd0, 0xd0));
    });
}

const std::map<std::string, QPixmap, std::less<>>& Pictures() {
    static const std::map<std::string, QPixmap, std::less<>> pictures = {
        {"FLOPPY", Floppy()},         {"HARD", HardDisk()},
        {"NETWORK", Network()},       {"CDROM", CdRom()},
        {"RAM", RamDisk()},           {"OPENFOLDER", OpenFolder()},
        {"CURRENTFOLDER", CurrentFolder()}, {"CLOSEDFOLDER", ClosedFolder()},
    };
    return pictures;
}

const QPixmap& Named(std::string_view name) { return Pictures().find(name)->second; }

}  // namespace

const QPixmap& DrivePicture(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable: return Named("FLOPPY");
    case platform::DriveType::Fixed: return Named("HARD");
    case platform::DriveType::Network: return Named("NETWORK");
    case platform::DriveType::CDRom: return Named("CDROM");
    case platform::DriveType::Ram: return Named("RAM");
    }
    return Named("HARD");
}

const QPixmap& FolderPicture(platform::DirectoryRowKind kind) {
    switch (kind) {
    case platform::DirectoryRowKind::Root:
    case platform::DirectoryRowKind::Chain: return Named("OPENFOLDER");
    case platform::DirectoryRowKind::Current: return Named("CURRENTFOLDER");
    case platform::DirectoryRowKind::Sub: return Named("CLOSEDFOLDER");
    }
    return Named("CLOSEDFOLDER");
}

QPixmap FileControlPicture(std::string_view name) {
    auto found = Pictures().find(name);
    return found == Pictures().end() ? QPixmap() : found->second;
}

}  // namespace qtplatform
