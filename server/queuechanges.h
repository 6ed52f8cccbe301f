#pragma once

// What printing a queue row asks of the queue once its pages are safe, and
// the server's record of what it still owes the queue.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <vector>

#include "db/connection.h"

namespace server {

// One change of a queue row: the row goes (normal, package and biometric
// runs: copiesBefore is -1), or a sheet used some of its copies, which go
// down from copiesBefore to copiesLeft (the row goes when none are left).
// A sheet also writes the marker of the row that opens the next sheet
// ("devam"), with its copies unchanged. It is made only while the row is as
// it was: the same photograph and, for a sheet, still copiesBefore copies.
// Made twice (by a recovery after a kill), it changes nothing the second time.
struct QueueChange {
  int kimlik = 0;
  QString yol;
  int copiesBefore = -1;
  int copiesLeft = 0;
  QString photo;      // a biometric photograph that goes with its row
  QString marker;     // not empty: the row's new yataykesik
  QString kanalismi;  // the row's channel, to name the row in a message
  bool operator==(const QueueChange&) const = default;
};
using QueueChanges = std::vector<QueueChange>;

// A change that was made, with the row's marker as it stood then, read in
// the changing transaction: the station may have closed its batch on this
// row while it printed.
struct MadeChange {
  QueueChange change;
  QString marker;
};
using MadeChanges = std::vector<MadeChange>;

// The changes as the note of a completion record in the spool file.
QByteArray EncodeQueueChanges(const QueueChanges& changes);
// The changes of a note; none for a note that is not one of ours.
QueueChanges DecodeQueueChanges(const QByteArray& note);

// Makes the changes in one transaction on the queue table and returns those
// that changed a row (the others found it changed already). Throws
// db::Error (nothing changed) when the database refuses, for instance while
// another program holds its write lock or when the file is read-only.
MadeChanges ApplyQueueChanges(db::Connection& connection, const QueueChanges& changes);

// True while the row is still as the change found it (the change is not
// made yet). Throws db::Error when the queue cannot be read.
bool ChangeStillToMake(db::Connection& connection, const QueueChange& change);

// The row of a change as a message names it: its number, photograph and channel.
QString DescribeRow(const QueueChange& change);

// What the server still owes the queue, in a file so that a kill forgets
// nothing: changes that the database refused, made at a later tick, and
// the sheet channels whose run may have stopped before their rows were
// used up, each with the last queue row (Kimlik) of that run: the channel's
// rows up to it start a run whatever their marker, later rows are another
// batch. The file carries a check of its bytes and is written twice, to
// path and then to its copy (CopyPath), so that one damaged or deleted file
// loses nothing.
struct QueueJournal {
  QueueChanges pending;
  std::map<QString, int> resumedSheets;
  // The last row of a run that an earlier journal names without one.
  static constexpr int kAnyRow = std::numeric_limits<int>::max();

  // Reads the file, or its copy when the file is damaged or missing; both
  // missing is an empty journal. Returns a message when the copy had to
  // stand in; throws JobError when neither can be read.
  QString Load(const QString& path);
  // Replaces the file and its copy whole, or removes both when there is
  // nothing to keep. Throws JobError.
  void Save(const QString& path) const;
  [[nodiscard]] static QString CopyPath(const QString& path) { return path + ".copy"; }
};

}  // namespace server
