#include "server/dispatch.h"

#include <algorithm>

#include "db/printqueue.h"

namespace server {

TickAction DecideTick(const std::vector<QueuedRowKind>& rows) {
  const QueuedRowKind& head = rows.front();
  switch (head.paket) {
    case db::ckSheet:
      if (head.resumesSheetRun) return TickAction::PrintSheet;
      // Only a sheet run writes "devam", on the row that opens its next
      // sheet; at a tick no run is going on, so that run stopped: it goes on.
      if (head.yataykesik == db::CutMarkerText(db::TCutMarker::cmContinue))
        return TickAction::PrintSheet;
      // A batch's first row waits for a closing row, the head's own included.
      // A row with a count or "bitis" at the head is the rest of a batch
      // whose first rows an earlier run took with its channel's rows: it
      // waits likewise, for it would never be printed otherwise.
      if (std::any_of(rows.begin(), rows.end(),
                      [](const QueuedRowKind& r) { return db::IsClosingMarker(r.yataykesik); }))
        return TickAction::PrintSheet;
      return TickAction::Nothing;
    case db::ckNormal:
      return head.biometrik ? TickAction::Nothing : TickAction::PrintNormal;
    case db::ckPackage:
      return head.biometrik ? TickAction::PrintBiometric : TickAction::PrintNormal;
    case db::kCloseDocumentPaket:
      return TickAction::CloseDocument;
    default:
      return TickAction::Nothing;
  }
}

}  // namespace server
