#pragma once
// The pictures of the file-system controls, our own artwork: one for each kind
// of drive (16 x 11: FLOPPY for a removable drive, HARD, NETWORK, CDROM, RAM)
// and the folders of the directory list (16 x 15: OPENFOLDER for the root and
// the chain above the current directory, CURRENTFOLDER, CLOSEDFOLDER for the
// subdirectories). A design is a few drawing steps in its own pixel grid, so
// that every implementation draws the same pictures with its own painter.
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/files/file_system_rules.h"
#include "platform/interface/graphics.h"

namespace platform {

struct PicturePoint {
    int x, y;
};

// Carries out a design's steps in its grid, without smoothing. A line covers
// both its ends; the outline of a rectangle or an ellipse covers its last
// column and row (x + width, y + height); a fill covers width by height
// pixels. Outlines are in the pen's colour, shapes are filled with the
// brush's. The colours are plain, never system colours.
class PicturePainter {
public:
    virtual ~PicturePainter() = default;
    virtual void Pen(TColor color) = 0;
    virtual void Brush(TColor color) = 0;
    virtual void Polygon(std::initializer_list<PicturePoint> points) = 0;
    virtual void Rect(int x, int y, int width, int height) = 0;
    virtual void Ellipse(int x, int y, int width, int height) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Fill(int x, int y, int width, int height, TColor color) = 0;
};

struct PictureDesign {
    std::string_view name;  // its resource name
    int width, height;
    void (*draw)(PicturePainter& painter);
};

inline constexpr int kDrivePictureWidth = 16, kDrivePictureHeight = 11;
inline constexpr int kFolderPictureWidth = 16, kFolderPictureHeight = 15;

const PictureDesign& DrivePictureDesign(DriveType type);
const PictureDesign& FolderPictureDesign(DirectoryRowKind kind);

// Every design: the drives', then the folders'.
std::span<const PictureDesign> PictureDesigns();
// The design of a resource name, or null for a name that has none.
const PictureDesign* FindPictureDesign(std::string_view name);

}  // namespace platform
