#pragma once

#include <QString>

namespace soak {

class Studio;

// The spool files that kill -9 restarts during mixed batches leave, damaged
// between kill and restart (cut, a record removed, bytes spoilt, emptied or
// deleted); true when every job printed its copies once, in queue order, or
// was named by its photograph, and none printed twice. The server is running
// before and after.
bool SpoolPhase(Studio& studio, const QString& tag, int kills);

}  // namespace soak
