#pragma once
// The pictures of the file-system controls (filectrl_picture_designs.h) drawn
// with GDI, each straight into the device context of the row being painted,
// its top left corner at x, y, in the screen's pixels. On a screen of more
// than 96 dpi a picture is drawn again at the screen's scale, not enlarged:
// its outlines keep one width and its slanted edges get finer.
#include "platform/interface/filectrl_picture_designs.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

inline constexpr SIZE kDrivePictureSize{platform::kDrivePictureWidth, platform::kDrivePictureHeight};
inline constexpr SIZE kFolderPictureSize{platform::kFolderPictureWidth, platform::kFolderPictureHeight};

// A picture's size on the screen.
SIZE ScreenSizeOf(SIZE picture);

void DrawDrivePicture(HDC dc, int x, int y, platform::DriveType type);
void DrawFolderPicture(HDC dc, int x, int y, platform::DirectoryRowKind kind);

}  // namespace win32platform
