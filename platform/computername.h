#pragma once

#include <QString>

namespace platform {

// The computer's name as the system reports it, at most 128 characters;
// empty when the system reports none.
QString ComputerName();

}  // namespace platform
