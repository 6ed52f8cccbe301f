#pragma once

#include <QString>
#include <vector>

namespace server {

// What the poll tick needs of one queue row to choose a run.
struct QueuedRowKind {
  int paket = 0;
  bool biometrik = false;
  QString yataykesik;
  // The row is one of a sheet run that stopped before its rows were used
  // up (a kill, a failure, a closing button): the run's rows start a run
  // whatever their marker, or they would never print.
  bool resumesSheetRun = false;
};

enum class TickAction {
  Nothing,         // the head row waits; the timer keeps running
  PrintSheet,      // the sheet run
  PrintNormal,     // the normal and package run
  PrintBiometric,  // the biometric run
  CloseDocument,   // a CloseDocumentRow: end the open document, delete the row
};

// The decision of the poll tick for the queue, head row first (rows not
// empty; a TerminateRow at the head has already been handled).
TickAction DecideTick(const std::vector<QueuedRowKind>& rows);

}  // namespace server
