#pragma once

#include <QString>

namespace soak {

class Studio;

// Second servers: during mixed batches, and among kills, two to four servers
// are started at the same instant on the one program folder, in different
// environments, rounds times. Exactly one may run after each start, the
// others end quietly; every copy prints once, in queue order.
bool SecondServerPhase(Studio& studio, const QString& tag, int rounds);

}  // namespace soak
