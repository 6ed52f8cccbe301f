#pragma once

// Writing a photo batch into the print queue: a group's rows, each with its
// marker, and the batch's end when the editor closes. The queue dataset must
// be on baskilistesi with the station's declared fields.

#include <vector>

#include "db/dataset.h"
#include "printjob/queuerecord.h"
#include "station/stationstate.h"

namespace station {

// Appends the rows of one sent group, in order, in one transaction: the
// server sees all of them or none, and each row carries its marker from the
// start ("basla" for the batch's first row, then BatchRemaining). Only when
// every row is in the table is BatchRemaining counted down by the rows
// written; on a failure nothing is written, BatchRemaining stays and the
// error goes to the caller, so sending the group again queues it once. The
// queue is read again afterwards.
void QueueGroup(db::Dataset& queue, const std::vector<printjob::TPrintJob>& rows,
                TStationState& state);

// Ends the batch when the editor closes. A batch that wrote no row writes
// nothing. Otherwise, on a fresh read of the queue taken under the write
// lock, the batch's newest queued row (found by JobNumber in baskinorandom
// and BatchChannelName in kanalismi, whatever other senders queued after
// it) gets its end marker, EndMarker, also while the server prints it (the
// server ends the document by the marker the row has as it leaves the
// queue); when none of the batch's rows is left (the server printed them), a
// TerminateRow is appended instead.
void CloseBatch(db::Dataset& queue, const TStationState& state);

// The end marker on a queue already read: the same as CloseBatch after its
// read. When the row has gone between the read and the edit (another
// program deleted it), the queue is read again and, with no row of the
// batch left, a TerminateRow ends the document instead.
void MarkBatchEnd(db::Dataset& queue, const TStationState& state);

}  // namespace station
