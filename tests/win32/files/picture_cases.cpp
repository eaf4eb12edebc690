// The drive and folder pictures drawn with GDI: inside their boxes, one design
// for each kind, with the colours of the designs where they must show.
#include <doctest.h>

#include <vector>

#include "platform/win32/filectrl_pictures_win32.h"

using platform::DirectoryRowKind;
using platform::DriveType;

namespace {

// Each picture is drawn once onto a small off-screen bitmap filled with one colour, and its pixels
// are then read back. Drive and Folder build such a Canvas for a given kind. The first test looks
// for changed pixels outside the box and compares whole canvases with each other; the second
// samples single pixels. A pixel counts as untouched when it equals kBackground, so a picture that
// used this colour outside its box would go unnoticed.
constexpr COLORREF kBackground = RGB(0xff, 0x00, 0xff);
constexpr int kCanvas = 24;
// Both offsets are above zero so that drawing too far left or up lands on visible canvas instead
// of being clipped away.
constexpr int kLeft = 3, kTop = 4;  // where each picture is drawn on the canvas

// A picture drawn on a canvas of one colour, read back pixel by pixel.
class Canvas {
public:
    template <typename Draw>
    explicit Canvas(Draw draw) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // Made compatible with the screen, not with dc_: a new memory context holds a monochrome
        // bitmap, and the colours would be lost.
        bitmap_ = CreateCompatibleBitmap(screen, kCanvas, kCanvas);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, kCanvas, kCanvas};
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
        draw(dc_);
    }
    ~Canvas() {
        // The bitmap has to be selected out first, since GDI does not delete one that is still
        // selected into a context.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // Takes coordinates within the picture: At(8, 9) reads canvas pixel (11, 13).
    COLORREF At(int x, int y) const { return GetPixel(dc_, kLeft + x, kTop + y); }
    COLORREF AtCanvas(int x, int y) const { return GetPixel(dc_, x, y); }
    std::vector<COLORREF> All() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kCanvas; ++y)
            for (int x = 0; x < kCanvas; ++x) pixels.push_back(AtCanvas(x, y));
        return pixels;
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The result is built directly in the caller's object; Canvas must not be copied, because its
// destructor releases the handles.
Canvas Drive(DriveType type) {
    return Canvas([type](HDC dc) { win32platform::DrawDrivePicture(dc, kLeft, kTop, type); });
}
Canvas Folder(DirectoryRowKind kind) {
    return Canvas([kind](HDC dc) { win32platform::DrawFolderPicture(dc, kLeft, kTop, kind); });
}

bool StaysInside(const Canvas& canvas, SIZE box) {
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x) {
            // The far edges are exclusive: a box 16 wide would cover canvas columns 3 to 18.
            const bool inside = x >= kLeft && x < kLeft + box.cx && y >= kTop && y < kTop + box.cy;
            if (!inside && canvas.AtCanvas(x, y) != kBackground) return false;
        }
    return true;
}

}  // namespace

TEST_CASE("each drive and folder picture stays inside its box, and every kind looks different") {
    std::vector<std::vector<COLORREF>> seen;
    for (DriveType type : {DriveType::Removable, DriveType::Fixed, DriveType::Network, DriveType::CDRom,
                           DriveType::Ram}) {
        const Canvas canvas = Drive(type);
        CAPTURE(int(type));
        CHECK(StaysInside(canvas, win32platform::kDrivePictureSize));
        seen.push_back(canvas.All());
    }
    // Chain is left out because its pixels equal Root's and the pairwise comparison below would
    // fail.
    for (DirectoryRowKind kind : {DirectoryRowKind::Root, DirectoryRowKind::Current, DirectoryRowKind::Sub}) {
        const Canvas canvas = Folder(kind);
        CAPTURE(int(kind));
        CHECK(StaysInside(canvas, win32platform::kFolderPictureSize));
        seen.push_back(canvas.All());
    }
    // Eight snapshots give 28 pairs; indices 0 to 4 are drives and 5 to 7 folders, in the order
    // listed above.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            CAPTURE(i);
            CAPTURE(j);
            CHECK(seen[i] != seen[j]);
        }
    // The root and the chain share the open folder.
    CHECK(Folder(DirectoryRowKind::Root).All() == Folder(DirectoryRowKind::Chain).All());
}

TEST_CASE("the pictures show their designs' colours where they must") {
    struct Row {
        const char* what;
        COLORREF found;
        COLORREF expected;
    };
    const Row rows[] = {
        {"closed folder front", Folder(DirectoryRowKind::Sub).At(8, 9), RGB(0xf6, 0xd8, 0x6a)},
        {"closed folder light edge", Folder(DirectoryRowKind::Sub).At(2, 8), RGB(0xff, 0xf2, 0xb8)},
        {"open folder back inside", Folder(DirectoryRowKind::Root).At(8, 5), RGB(0xd8, 0xb0, 0x38)},
        {"current folder's sheet", Folder(DirectoryRowKind::Current).At(5, 2), RGB(0xff, 0xff, 0xff)},
        {"current folder's writing", Folder(DirectoryRowKind::Current).At(9, 5), RGB(0x30, 0x60, 0xc0)},
        {"hard disk light", Drive(DriveType::Fixed).At(13, 6), RGB(0x20, 0xc0, 0x20)},
        {"hard disk body", Drive(DriveType::Fixed).At(10, 7), RGB(0xc8, 0xc8, 0xc8)},
        {"floppy slot", Drive(DriveType::Removable).At(12, 5), RGB(0, 0, 0)},
        {"network cable", Drive(DriveType::Network).At(14, 10), RGB(0x10, 0x80, 0x10)},
        {"ram disk chip", Drive(DriveType::Ram).At(7, 5), RGB(0x30, 0x30, 0x30)},
        {"ram disk pins", Drive(DriveType::Ram).At(12, 10), RGB(0xa0, 0xa0, 0xa0)},
        {"cd-rom disc", Drive(DriveType::CDRom).At(3, 3), RGB(0xe8, 0xe8, 0xf8)},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        // The match is exact, so a screen format with fewer than eight bits per colour could round
        // the values and fail here.
        CHECK(row.found == row.expected);
    }
}
