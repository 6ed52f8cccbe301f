#include "station/editor/batchqueue.h"

#include "station/editor/batchmarkers.h"

namespace station {

namespace {

void Reread(db::Dataset& queue) {
  queue.Close();
  queue.Open();
}

// Makes the batch's newest queued row current; false when none is left.
bool FindLastBatchRow(db::Dataset& queue, const TStationState& state) {
  for (int row = queue.RecordCount(); row >= 1; --row) {
    queue.SetRecNo(row);
    if (queue.FieldByName("baskinorandom").AsInteger() == state.JobNumber &&
        queue.FieldByName("kanalismi").AsString() == state.BatchChannelName)
      return true;
  }
  return false;
}

void SetMarker(db::Dataset& queue, const QString& marker) {
  queue.Edit();
  try {
    queue.FieldByName("yataykesik").SetAsString(marker);
    queue.Post();
  } catch (...) {
    queue.Cancel();
    throw;
  }
}

void AppendRow(db::Dataset& queue, const printjob::TPrintJob& row) {
  queue.Append();
  try {
    printjob::WritePrintJob(queue, row);
    queue.Post();
  } catch (...) {
    queue.Cancel();
    throw;
  }
}

}  // namespace

void QueueGroup(db::Dataset& queue, const std::vector<printjob::TPrintJob>& rows,
                TStationState& state) {
  if (rows.empty()) return;
  if (!queue.Active()) queue.Open();
  int remaining = state.BatchRemaining;
  {
    db::Transaction group(*queue.GetConnection());
    for (printjob::TPrintJob row : rows) {
      row.yataykesik = NextRowMarker(state.BatchTotal, remaining);
      AppendRow(queue, row);
      --remaining;
    }
    group.Commit();
  }
  state.BatchRemaining = remaining;
  Reread(queue);
}

void CloseBatch(db::Dataset& queue, const TStationState& state) {
  if (state.BatchTotal == state.BatchRemaining) return;
  db::Transaction close(*queue.GetConnection());
  Reread(queue);
  MarkBatchEnd(queue, state);
  close.Commit();
}

void MarkBatchEnd(db::Dataset& queue, const TStationState& state) {
  if (!FindLastBatchRow(queue, state)) {
    db::TerminateRow(queue);
    return;
  }
  // The row may be printing now: the server ends its document by the marker
  // the row has when it leaves the queue, so the new marker counts.
  try {
    SetMarker(queue, EndMarker(queue.FieldByName("yataykesik").AsString()));
  } catch (const db::Error&) {
    Reread(queue);
    if (FindLastBatchRow(queue, state)) throw;
    db::TerminateRow(queue);
  }
}

}  // namespace station
