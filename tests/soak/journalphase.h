#pragma once

#include <QString>

namespace soak {

class Studio;

// The server's journal damaged or deleted between kill -9 restarts during
// mixed batches, some of them while another program holds data.mdb's write
// lock (so printed rows wait in the journal to leave the queue); true when
// every copy printed once, in queue order. The server is running before and
// after.
bool JournalPhase(Studio& studio, const QString& tag, int kills);

}  // namespace soak
