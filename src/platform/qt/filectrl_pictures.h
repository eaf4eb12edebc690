#pragma once
// The pictures of the file-system controls, our own artwork drawn once in code:
// one for each kind of drive (16 x 11: FLOPPY for a removable drive, HARD,
// NETWORK, CDROM, RAM) and the folders of the directory list (16 x 15:
// OPENFOLDER for the root and the chain above the current directory,
// CURRENTFOLDER, CLOSEDFOLDER for the subdirectories). Their icons draw them
// afresh at the device scale of the screen they are shown on.
#include <QIcon>
#include <QPixmap>
#include <string_view>

#include "platform/file_system_rules.h"

namespace qtplatform {

const QIcon& DrivePicture(platform::DriveType type);
const QIcon& FolderPicture(platform::DirectoryRowKind kind);

// A picture by its resource name, drawn at a device scale (its pixmap has that
// device pixel ratio); a null pixmap for a name that has none.
QPixmap FileControlPicture(std::string_view name, qreal scale = 1);

}  // namespace qtplatform
