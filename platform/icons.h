#pragma once

#include <QIcon>
#include <QPixmap>

namespace platform {

// The programs' button and notification-area pictures, drawn at run time so
// that no picture file has to travel with the executables.

// "icon-eye-128": an eye, 128 x 128, for the photo cell's red-eye button.
QIcon EyeIcon();

// A printer on a roll of paper, for the server's notification-area icon and
// the windows' title bars.
QIcon PrintIcon();

// The red-eye window's example, 171 x 89: an eye with a red pupil marked
// by a dashed ellipse, an arrow, and the same eye corrected.
QPixmap RedEyeExample();

}  // namespace platform
