#pragma once

#include <QString>

namespace soak {

class Studio;

// The spool folder on a small disk of its own, filled and freed at random
// moments while mixed batches are queued for seconds; true when every copy
// printed once, in queue order. The server is running before and after.
bool DiskPhase(Studio& studio, const QString& tag, int seconds);

}  // namespace soak
