#include "platform/win32/filectrl_pictures_win32.h"

#include <initializer_list>
#include <vector>

namespace win32platform {
namespace {

// Draws with the coordinates of the designs: a line includes both its ends, a
// rectangle's outline runs along its last row and column, an ellipse fills its
// bounding box inclusively. GDI leaves those last pixels out, so each call
// adds them. The device context's pen, brush and colours are put back.
class Painter : public platform::PicturePainter {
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

    // A plain TColor is a COLORREF already: 0x00BBGGRR.
    void Pen(TColor color) override {
        pen_ = COLORREF(color);
        SetDCPenColor(dc_, pen_);
    }
    void Brush(TColor color) override { SetDCBrushColor(dc_, COLORREF(color)); }

    void Polygon(std::initializer_list<platform::PicturePoint> points) override {
        std::vector<POINT> moved;
        for (platform::PicturePoint p : points) moved.push_back({x_ + p.x, y_ + p.y});
        ::Polygon(dc_, moved.data(), int(moved.size()));
    }
    void Rect(int x, int y, int width, int height) override {
        Rectangle(dc_, x_ + x, y_ + y, x_ + x + width + 1, y_ + y + height + 1);
    }
    void Ellipse(int x, int y, int width, int height) override {
        ::Ellipse(dc_, x_ + x, y_ + y, x_ + x + width + 1, y_ + y + height + 1);
    }
    void Line(int x1, int y1, int x2, int y2) override {
        MoveToEx(dc_, x_ + x1, y_ + y1, nullptr);
        LineTo(dc_, x_ + x2, y_ + y2);
        SetPixel(dc_, x_ + x2, y_ + y2, pen_);
    }
    void Fill(int x, int y, int width, int height, TColor color) override {
        const RECT area{x_ + x, y_ + y, x_ + x + width, y_ + y + height};
        SetDCBrushColor(dc_, COLORREF(color));
        FillRect(dc_, &area, HBRUSH(GetStockObject(DC_BRUSH)));
    }

private:
    HDC dc_;
    int x_, y_;
    COLORREF pen_ = RGB(0, 0, 0);
    HGDIOBJ oldPen_, oldBrush_;
    COLORREF oldPenColor_, oldBrushColor_;
};

}  // namespace

void DrawDrivePicture(HDC dc, int x, int y, platform::DriveType type) {
    Painter p(dc, x, y);
    platform::DrivePictureDesign(type).draw(p);
}

void DrawFolderPicture(HDC dc, int x, int y, platform::DirectoryRowKind kind) {
    Painter p(dc, x, y);
    platform::FolderPictureDesign(kind).draw(p);
}

}  // namespace win32platform
