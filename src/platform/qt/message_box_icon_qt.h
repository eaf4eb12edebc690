#pragma once
// The stop and warning pictures of the message boxes, drawn at the device
// scale of the screen the box is shown on.
class QMessageBox;

namespace qtplatform {

// Qt's own stop and warning pictures exist at one size only, and at a device
// scale above 1 they are smoothed up and look blurred beside the sharp text.
// The box's picture is drawn afresh at its device scale each time it is
// shown. Call it once the box's icon is set; other icons stay Qt's.
void DrawIconAtDeviceScale(QMessageBox& box);

}  // namespace qtplatform
