#pragma once
// The pictures of the file-system controls (filectrl_picture_designs.h) as Qt
// icons and pixmaps. Their icons draw them afresh at the device scale of the
// screen they are shown on.
#include <QIcon>
#include <QPixmap>
#include <string_view>

#include "platform/interface/filectrl_picture_designs.h"

namespace qtplatform {

const QIcon& DrivePicture(platform::DriveType type);
const QIcon& FolderPicture(platform::DirectoryRowKind kind);

// A picture by its resource name, drawn at a device scale (its pixmap has that
// device pixel ratio); a null pixmap for a name that has none.
QPixmap FileControlPicture(std::string_view name, qreal scale = 1);

}  // namespace qtplatform
