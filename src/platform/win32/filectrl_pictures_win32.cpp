#include "platform/win32/filectrl_pictures_win32.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/win32/screen_scale_win32.h"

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

// Draws a design at the screen's scale. Grid pixel v starts at device pixel
// S(v), the grid coordinate scaled; an outline or line is a stroke of one
// width t (the scale rounded) that starts where its grid pixel starts, so a
// rectangle's edge and a line along it cover the same pixels, and fills cover
// exactly the device pixels of their grid pixels. Slanted edges are drawn with
// a pen of width t through the strokes' middles, without smoothing, so the
// picture stays as sharp as at 96 dpi.
class ScaledPainter : public platform::PicturePainter {
public:
    ScaledPainter(HDC dc, int x, int y) : dc_(dc), x_(x), y_(y), stroke_(std::max(1, ToScreenPixels(1))) {
        oldPen_ = SelectObject(dc, GetStockObject(NULL_PEN));
        oldBrush_ = SelectObject(dc, GetStockObject(DC_BRUSH));
        oldBrushColor_ = GetDCBrushColor(dc);
    }
    ~ScaledPainter() {
        SetDCBrushColor(dc_, oldBrushColor_);
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        if (pen_) DeleteObject(pen_);
    }
    ScaledPainter(const ScaledPainter&) = delete;
    ScaledPainter& operator=(const ScaledPainter&) = delete;

    void Pen(TColor color) override { penColor_ = COLORREF(color); }
    void Brush(TColor color) override { brushColor_ = COLORREF(color); }

    void Polygon(std::initializer_list<platform::PicturePoint> points) override {
        std::vector<POINT> moved;
        for (platform::PicturePoint p : points) moved.push_back({Middle(x_, p.x), Middle(y_, p.y)});
        SetDCBrushColor(dc_, brushColor_);
        HGDIOBJ previous = SelectObject(dc_, StrokePen());
        ::Polygon(dc_, moved.data(), int(moved.size()));
        SelectObject(dc_, previous);
    }
    void Rect(int x, int y, int width, int height) override {
        const RECT outer{x_ + S(x), y_ + S(y), x_ + S(x + width) + stroke_, y_ + S(y + height) + stroke_};
        FillArea(outer, penColor_);
        const RECT inner{outer.left + stroke_, outer.top + stroke_, outer.right - stroke_, outer.bottom - stroke_};
        if (inner.left < inner.right && inner.top < inner.bottom) FillArea(inner, brushColor_);
    }
    void Ellipse(int x, int y, int width, int height) override {
        SetDCBrushColor(dc_, brushColor_);
        HGDIOBJ previous = SelectObject(dc_, StrokePen(PS_INSIDEFRAME));
        ::Ellipse(dc_, x_ + S(x), y_ + S(y), x_ + S(x + width) + stroke_, y_ + S(y + height) + stroke_);
        SelectObject(dc_, previous);
    }
    void Line(int x1, int y1, int x2, int y2) override {
        if (x1 == x2 || y1 == y2) {
            FillArea({x_ + S(std::min(x1, x2)), y_ + S(std::min(y1, y2)), x_ + S(std::max(x1, x2)) + stroke_,
                      y_ + S(std::max(y1, y2)) + stroke_},
                     penColor_);
            return;
        }
        HGDIOBJ previous = SelectObject(dc_, StrokePen());
        MoveToEx(dc_, Middle(x_, x1), Middle(y_, y1), nullptr);
        LineTo(dc_, Middle(x_, x2), Middle(y_, y2));
        SelectObject(dc_, previous);
        for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}})
            FillArea({x_ + S(x), y_ + S(y), x_ + S(x) + stroke_, y_ + S(y) + stroke_}, penColor_);
    }
    void Fill(int x, int y, int width, int height, TColor color) override {
        FillArea({x_ + S(x), y_ + S(y), x_ + S(x + width), y_ + S(y + height)}, COLORREF(color));
    }

private:
    static int S(int v) { return ToScreenPixels(v); }
    // The middle of the stroke of grid pixel v, as a pen of width t centred
    // there covers it.
    int Middle(int origin, int v) const { return origin + S(v) + stroke_ / 2; }

    void FillArea(const RECT& area, COLORREF color) {
        SetDCBrushColor(dc_, color);
        FillRect(dc_, &area, HBRUSH(GetStockObject(DC_BRUSH)));
    }

    HPEN StrokePen(DWORD frame = 0) {
        if (pen_) DeleteObject(pen_);
        const LOGBRUSH brush{BS_SOLID, penColor_, 0};
        pen_ = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER | frame, DWORD(stroke_), &brush,
                            0, nullptr);
        return pen_;
    }

    HDC dc_;
    int x_, y_;
    int stroke_;
    COLORREF penColor_ = RGB(0, 0, 0), brushColor_ = RGB(255, 255, 255);
    HPEN pen_ = nullptr;
    HGDIOBJ oldPen_, oldBrush_;
    COLORREF oldBrushColor_;
};

void Draw(HDC dc, int x, int y, const platform::PictureDesign& design) {
    if (ToScreenPixels(design.width) == design.width) {
        Painter p(dc, x, y);
        design.draw(p);
    } else {
        ScaledPainter p(dc, x, y);
        design.draw(p);
    }
}

}  // namespace

SIZE ScreenSizeOf(SIZE picture) { return {ToScreenPixels(picture.cx), ToScreenPixels(picture.cy)}; }

void DrawDrivePicture(HDC dc, int x, int y, platform::DriveType type) {
    Draw(dc, x, y, platform::DrivePictureDesign(type));
}

void DrawFolderPicture(HDC dc, int x, int y, platform::DirectoryRowKind kind) {
    Draw(dc, x, y, platform::FolderPictureDesign(kind));
}

}  // namespace win32platform
