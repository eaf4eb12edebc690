#include "platform/win32/filectrl_pictures_win32.h"

#include <initializer_list>
#include <vector>

namespace win32platform {
namespace {

// Draws with the coordinates of the designs: a line includes both its ends, a
// rectangle's outline runs along its last row and column, an ellipse fills its
// bounding box inclusively. GDI leaves those last pixels out, so each call
// adds them. The device context's pen, brush and colours are put back.
class Painter {
public:
    Painter(HDC dc, int x, int y) : dc_(dc), x_(x), y_(y) {
        oldPen_ = SelectObject(dc, GetStockObject(DC_PEN));
        oldBrush_ = SelectObject(dc, GetStockObject(DC_BRUSH));
        oldPenColor_ = GetDCPenColor(dc);
        oldBrushColor_ = GetDCBrushColor(dc);
    }
    ~Painter() {
        SetDCPenColor(dc_, oldPenColor_);
        SetDCBrushColor(dc_, oldBrushColor_);
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Pen(COLORREF color) {
        pen_ = color;
        SetDCPenColor(dc_, color);
    }
    void Brush(COLORREF color) { SetDCBrushColor(dc_, color); }

    void Polygon(std::initializer_list<POINT> points) {
        std::vector<POINT> moved;
        for (POINT p : points) moved.push_back({x_ + p.x, y_ + p.y});
        ::Polygon(dc_, moved.data(), int(moved.size()));
    }
    void Rect(int x, int y, int width, int height) {
        Rectangle(dc_, x_ + x, y_ + y, x_ + x + width + 1, y_ + y + height + 1);
    }
    void Ellipse(int x, int y, int width, int height) {
        ::Ellipse(dc_, x_ + x, y_ + y, x_ + x + width + 1, y_ + y + height + 1);
    }
    void Line(int x1, int y1, int x2, int y2) {
        MoveToEx(dc_, x_ + x1, y_ + y1, nullptr);
        LineTo(dc_, x_ + x2, y_ + y2);
        SetPixel(dc_, x_ + x2, y_ + y2, pen_);
    }
    void Fill(int x, int y, int width, int height, COLORREF color) {
        const RECT area{x_ + x, y_ + y, x_ + x + width, y_ + y + height};
        SetDCBrushColor(dc_, color);
        FillRect(dc_, &area, HBRUSH(GetStockObject(DC_BRUSH)));
    }

private:
    HDC dc_;
    int x_, y_;
    COLORREF pen_ = RGB(0, 0, 0);
    HGDIOBJ oldPen_, oldBrush_;
    COLORREF oldPenColor_, oldBrushColor_;
};

constexpr COLORREF kOutline = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kFolderEdge = RGB(0x8a, 0x6a, 0x10);
constexpr COLORREF kFolderBack = RGB(0xd8, 0xb0, 0x38);
constexpr COLORREF kFolderFront = RGB(0xf6, 0xd8, 0x6a);
constexpr COLORREF kFolderLight = RGB(0xff, 0xf2, 0xb8);
constexpr COLORREF kWhite = RGB(0xff, 0xff, 0xff);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void FolderBack(Painter& p) {
    p.Pen(kFolderEdge);
    p.Brush(kFolderBack);
    p.Polygon({{1, 2}, {6, 2}, {7, 3}, {13, 3}, {13, 13}, {1, 13}});
}

void ClosedFolder(Painter& p) {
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
void OpenFront(Painter& p) {
    p.Pen(kFolderEdge);
    p.Brush(kFolderFront);
    p.Polygon({{4, 7}, {15, 7}, {12, 13}, {1, 13}});
    p.Pen(kFolderLight);
    p.Line(5, 8, 13, 8);
}

void OpenFolder(Painter& p) {
    FolderBack(p);
    OpenFront(p);
}

// The current directory: an open folder with a sheet of paper inside.
void CurrentFolder(Painter& p) {
    FolderBack(p);
    p.Pen(RGB(0x70, 0x70, 0x70));
    p.Brush(kWhite);
    p.Rect(4, 1, 7, 8);
    p.Pen(RGB(0x30, 0x60, 0xc0));
    for (int y = 3; y <= 7; y += 2) p.Line(6, y, 9, y);
    OpenFront(p);
}

// The body of a drive seen from the front, with its top edge lit.
void DriveBody(Painter& p, int top, int bottom) {
    p.Pen(kOutline);
    p.Brush(RGB(0xc8, 0xc8, 0xc8));
    p.Rect(0, top, 15, bottom - top);
    p.Pen(kWhite);
    p.Line(1, top + 1, 14, top + 1);
    p.Pen(RGB(0x90, 0x90, 0x90));
    p.Line(1, bottom - 1, 14, bottom - 1);
}

void HardDisk(Painter& p) {
    DriveBody(p, 2, 9);
    p.Pen(RGB(0x80, 0x80, 0x80));
    p.Line(2, 5, 8, 5);
    p.Fill(12, 5, 2, 2, RGB(0x20, 0xc0, 0x20));
}

void Floppy(Painter& p) {
    DriveBody(p, 1, 10);
    p.Fill(3, 4, 10, 2, kBlack);
    p.Fill(11, 7, 3, 2, RGB(0x70, 0x70, 0x70));
}

void CdRom(Painter& p) {
    DriveBody(p, 4, 10);
    p.Fill(12, 7, 2, 1, RGB(0xe0, 0x90, 0x10));
    p.Pen(RGB(0x60, 0x60, 0x60));
    p.Brush(RGB(0xe8, 0xe8, 0xf8));
    p.Ellipse(2, 0, 9, 6);
    p.Brush(RGB(0x90, 0xa8, 0xe0));
    p.Ellipse(5, 2, 3, 2);
}

void Network(Painter& p) {
    DriveBody(p, 0, 6);
    p.Fill(12, 3, 2, 1, RGB(0x20, 0xc0, 0x20));
    p.Pen(RGB(0x10, 0x80, 0x10));
    p.Line(7, 7, 7, 9);
    p.Line(1, 10, 14, 10);
}

void RamDisk(Painter& p) {
    p.Pen(RGB(0xa0, 0xa0, 0xa0));
    for (int x = 3; x <= 12; x += 3) {
        p.Line(x, 0, x, 1);
        p.Line(x, 9, x, 10);
    }
    p.Pen(kBlack);
    p.Brush(RGB(0x30, 0x30, 0x30));
    p.Rect(1, 2, 13, 6);
    p.Fill(3, 4, 2, 2, RGB(0xd0, 0xd0, 0xd0));
}

}  // namespace

void DrawDrivePicture(HDC dc, int x, int y, platform::DriveType type) {
    Painter p(dc, x, y);
    switch (type) {
    case platform::DriveType::Removable: Floppy(p); return;
    case platform::DriveType::Fixed: HardDisk(p); return;
    case platform::DriveType::Network: Network(p); return;
    case platform::DriveType::CDRom: CdRom(p); return;
    case platform::DriveType::Ram: RamDisk(p); return;
    }
}

void DrawFolderPicture(HDC dc, int x, int y, platform::DirectoryRowKind kind) {
    Painter p(dc, x, y);
    switch (kind) {
    case platform::DirectoryRowKind::Root:
    case platform::DirectoryRowKind::Chain: OpenFolder(p); return;
    case platform::DirectoryRowKind::Current: CurrentFolder(p); return;
    case platform::DirectoryRowKind::Sub: ClosedFolder(p); return;
    }
}

}  // namespace win32platform
