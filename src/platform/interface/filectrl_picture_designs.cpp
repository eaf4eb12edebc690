#include "platform/interface/filectrl_picture_designs.h"

namespace platform {
namespace {

constexpr TColor Rgb(int red, int green, int blue) { return TColor(red | (green << 8) | (blue << 16)); }

constexpr TColor kOutline = Rgb(0x40, 0x40, 0x40);
constexpr TColor kFolderEdge = Rgb(0x8a, 0x6a, 0x10);
constexpr TColor kFolderBack = Rgb(0xd8, 0xb0, 0x38);
constexpr TColor kFolderFront = Rgb(0xf6, 0xd8, 0x6a);
constexpr TColor kFolderLight = Rgb(0xff, 0xf2, 0xb8);

void FolderBack(PicturePainter& p) {
    p.Pen(kFolderEdge);
    p.Brush(kFolderBack);
    p.Polygon({{1, 2}, {6, 2}, {7, 3}, {13, 3}, {13, 13}, {1, 13}});
}

void ClosedFolder(PicturePainter& p) {
    p.Pen(kFolderEdge);
    p.Brush(kFolderFront);
    p.Polygon({{1, 2}, {6, 2}, {7, 3}, {14, 3}, {14, 13}, {1, 13}});
    p.Pen(kFolderLight);
    p.Line(2, 5, 13, 5);
    p.Line(2, 5, 2, 12);
    p.Pen(kFolderEdge);
    p.Line(1, 4, 14, 4);
}

// The front of an open folder, tilted back, so that the inside shows.
void OpenFront(PicturePainter& p) {
    p.Pen(kFolderEdge);
    p.Brush(kFolderFront);
    p.Polygon({{4, 7}, {15, 7}, {12, 13}, {1, 13}});
    p.Pen(kFolderLight);
    p.Line(5, 8, 13, 8);
}

void OpenFolder(PicturePainter& p) {
    FolderBack(p);
    OpenFront(p);
}

// The current directory: an open folder with a sheet of paper inside.
void CurrentFolder(PicturePainter& p) {
    FolderBack(p);
    p.Pen(Rgb(0x70, 0x70, 0x70));
    p.Brush(clWhite);
    p.Rect(4, 1, 7, 8);
    p.Pen(Rgb(0x30, 0x60, 0xc0));
    for (int y = 3; y <= 7; y += 2) p.Line(6, y, 9, y);
    OpenFront(p);
}

// The body of a drive seen from the front, with its top edge lit.
void DriveBody(PicturePainter& p, int top, int bottom) {
    p.Pen(kOutline);
    p.Brush(Rgb(0xc8, 0xc8, 0xc8));
    p.Rect(0, top, 15, bottom - top);
    p.Pen(clWhite);
    p.Line(1, top + 1, 14, top + 1);
    p.Pen(Rgb(0x90, 0x90, 0x90));
    p.Line(1, bottom - 1, 14, bottom - 1);
}

void HardDisk(PicturePainter& p) {
    DriveBody(p, 2, 9);
    p.Pen(Rgb(0x80, 0x80, 0x80));
    p.Line(2, 5, 8, 5);
    p.Fill(12, 5, 2, 2, Rgb(0x20, 0xc0, 0x20));
}

void Floppy(PicturePainter& p) {
    DriveBody(p, 1, 10);
    p.Fill(3, 4, 10, 2, clBlack);
    p.Fill(11, 7, 3, 2, Rgb(0x70, 0x70, 0x70));
}

void CdRom(PicturePainter& p) {
    DriveBody(p, 4, 10);
    p.Fill(12, 7, 2, 1, Rgb(0xe0, 0x90, 0x10));
    p.Pen(Rgb(0x60, 0x60, 0x60));
    p.Brush(Rgb(0xe8, 0xe8, 0xf8));
    p.Ellipse(2, 0, 9, 6);
    p.Brush(Rgb(0x90, 0xa8, 0xe0));
    p.Ellipse(5, 2, 3, 2);
}

void Network(PicturePainter& p) {
    DriveBody(p, 0, 6);
    p.Fill(12, 3, 2, 1, Rgb(0x20, 0xc0, 0x20));
    p.Pen(Rgb(0x10, 0x80, 0x10));
    p.Line(7, 7, 7, 9);
    p.Line(1, 10, 14, 10);
}

void RamDisk(PicturePainter& p) {
    p.Pen(Rgb(0xa0, 0xa0, 0xa0));
    for (int x = 3; x <= 12; x += 3) {
        p.Line(x, 0, x, 1);
        p.Line(x, 9, x, 10);
    }
    p.Pen(clBlack);
    p.Brush(Rgb(0x30, 0x30, 0x30));
    p.Rect(1, 2, 13, 6);
    p.Fill(3, 4, 2, 2, Rgb(0xd0, 0xd0, 0xd0));
}

constexpr PictureDesign Drive(std::string_view name, void (*draw)(PicturePainter&)) {
    return {name, kDrivePictureWidth, kDrivePictureHeight, draw};
}
constexpr PictureDesign Folder(std::string_view name, void (*draw)(PicturePainter&)) {
    return {name, kFolderPictureWidth, kFolderPictureHeight, draw};
}

constexpr PictureDesign kDesigns[] = {
    Drive("FLOPPY", Floppy),
    Drive("HARD", HardDisk),
    Drive("NETWORK", Network),
    Drive("CDROM", CdRom),
    Drive("RAM", RamDisk),
    Folder("OPENFOLDER", OpenFolder),
    Folder("CURRENTFOLDER", CurrentFolder),
    Folder("CLOSEDFOLDER", ClosedFolder),
};

const PictureDesign& Named(std::string_view name) { return *FindPictureDesign(name); }

}  // namespace

const PictureDesign& DrivePictureDesign(DriveType type) {
    switch (type) {
    case DriveType::Removable: return Named("FLOPPY");
    case DriveType::Fixed: return Named("HARD");
    case DriveType::Network: return Named("NETWORK");
    case DriveType::CDRom: return Named("CDROM");
    case DriveType::Ram: return Named("RAM");
    }
    return Named("HARD");
}

const PictureDesign& FolderPictureDesign(DirectoryRowKind kind) {
    switch (kind) {
    case DirectoryRowKind::Root:
    case DirectoryRowKind::Chain: return Named("OPENFOLDER");
    case DirectoryRowKind::Current: return Named("CURRENTFOLDER");
    case DirectoryRowKind::Sub: return Named("CLOSEDFOLDER");
    }
    return Named("CLOSEDFOLDER");
}

std::span<const PictureDesign> PictureDesigns() { return kDesigns; }

const PictureDesign* FindPictureDesign(std::string_view name) {
    for (const PictureDesign& design : kDesigns)
        if (design.name == name) return &design;
    return nullptr;
}

}  // namespace platform
