#pragma once

#include <QIcon>

namespace platform {

// The programs' button and notification-area pictures, drawn at run time so
// that no picture file has to travel with the executables.

// "icon-eye-128": an eye, 128 x 128, for the photo cell's red-eye button.
QIcon EyeIcon();

// A printer on a roll of paper, for the server's notification-area icon and
// the windows' title bars.
QIcon PrintIcon();

}  // namespace platform
