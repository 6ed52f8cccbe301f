/*
 * Chooses a batch's yataykesik markers from its two counters and from the text of a row's current
 * marker.
 */
#include "station/editor/batchmarkers.h"

#include "db/printqueue.h"

namespace station {

using db::TCutMarker;

QString NextRowMarker(int batchTotal, int batchRemaining) {
  // Example: with a total of 5, remaining 5 gives "basla" and remaining 3 gives "3".
  if (batchTotal == batchRemaining) return db::CutMarkerText(TCutMarker::cmStart);
  return db::CountMarkerText(batchRemaining);
}

QString EndMarker(const QString& marker) {
  return db::CutMarkerText(db::ClassifyCutMarker(marker) == TCutMarker::cmStart
                               ? TCutMarker::cmStartEnd
                               : TCutMarker::cmEnd);
}

}  // namespace station
