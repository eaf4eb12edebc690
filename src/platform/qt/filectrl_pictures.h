#pragma once
// The pictures of the file-system controls, our own artwork drawn once in code:
// one for each kind of drive (16 x 11: FLOPPY for a removable drive, HARD,
// NETWORK, CDROM, RAM) and the folders of the directory list (16 x 15:
// OPENFOLDER for the root and the chain above the current directory,
// CURRENTFOLDER, CLOSEDFOLDER for the subdirectories).
#include <QPixmap>
#include <string_view>

#include "platform/file_system_rules.h"

namespace qtplatform {

const QPixmap& DrivePicture(platform::DriveType type);
const QPixmap& FolderPicture(platform::DirectoryRowKind kind);

// A picture by its resource name; a null pixmap for a name that has none.
QPixmap FileControlPicture(std::string_view name);

}  // namespace qtplatform
