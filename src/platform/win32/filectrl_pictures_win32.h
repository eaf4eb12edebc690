#pragma once
// The pictures of the file-system controls, drawn with GDI from the same
// designs as on Linux: one per kind of drive (16 x 11: FLOPPY for a removable
// drive, HARD, NETWORK, CDROM, RAM) and the folders of the directory list
// (16 x 15: OPENFOLDER for the root and the chain above the current directory,
// CURRENTFOLDER, CLOSEDFOLDER for the subdirectories). Each is drawn straight
// into the device context of the row being painted, its top left corner at x, y.
#include "platform/file_system_rules.h"
#include "platform/win32/native.h"

namespace win32platform {

inline constexpr SIZE kDrivePictureSize{16, 11};
inline constexpr SIZE kFolderPictureSize{16, 15};

void DrawDrivePicture(HDC dc, int x, int y, platform::DriveType type);
void DrawFolderPicture(HDC dc, int x, int y, platform::DirectoryRowKind kind);

}  // namespace win32platform
