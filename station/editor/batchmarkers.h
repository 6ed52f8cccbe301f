#pragma once

// The batch markers (yataykesik) that a photo batch leaves in the queue.

#include <QString>

namespace station {

// The marker of the row that the batch writes next: "basla" while it has
// written none (BatchTotal = BatchRemaining), else BatchRemaining in decimal.
QString NextRowMarker(int batchTotal, int batchRemaining);

// The marker that closing gives the batch's last queued row: "basla-bitir"
// when it is the batch's only row (it still says "basla"), else "bitis".
QString EndMarker(const QString& marker);

}  // namespace station
