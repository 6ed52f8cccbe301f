// A photo batch in the queue: its rows, their markers and its end, written
// as the multi-photo editor writes them, with another program reading and
// deleting rows (the server) and another sender appending its own.
#include "station/editor/batchqueue.h"

#include <gtest/gtest.h>

#include "db/printqueue.h"
#include "printjob/queuerecord.h"
#include "station/editor/batchmarkers.h"
#include "tests/db/dbtest.h"

namespace station {
namespace {

const QString kChannel = QStringLiteral("Normal 10x15");

// Two connections open one temporary database. The station writes through queue, while the server
// and the other sender use datasets on the second connection. Each check therefore reads the rows
// as another program would see them.
struct BatchQueue : ::testing::Test {
  dbtest::TempDatabase t;
  std::unique_ptr<db::Connection> station = t.Connect();
  std::unique_ptr<db::Connection> server = t.Connect();
  db::Dataset queue{station.get(), "ADS_Baskilistesi"};
  TStationState state;

  // Every test starts with queue open and an eight-photo batch numbered 43210; a test that needs
  // another size calls StartBatch again.
  void SetUp() override {
    Open(queue);
    StartBatch(8);
  }
  static void Open(db::Dataset& d) {
    d.DeclareFields(db::StationQueueFields());
    d.SetCommandText(db::kQueueCommandText);
    d.Open();
  }
  // Only the batch counts are reset and no row is written, so rows already queued stay until a
  // test deletes them.
  void StartBatch(int photos) {
    state.JobNumber = 43210;
    state.BatchChannelName = kChannel;
    state.BatchTotal = state.BatchRemaining = photos;
  }
  // One photo's row on the batch's channel and job number, with one copy. It carries no marker,
  // since QueueGroup writes that from the batch state.
  printjob::TPrintJob Row(const QString& photo) const {
    printjob::TPrintJob j;
    j.yol = photo;
    j.kanalismi = state.BatchChannelName;
    j.baskinorandom = state.JobNumber;
    j.baskiadet = 1;
    return j;
  }
  std::vector<printjob::TPrintJob> Group(const QStringList& photos) const {
    std::vector<printjob::TPrintJob> rows;
    for (const QString& p : photos) rows.push_back(Row(p));
    return rows;
  }
  // The queue as the server reads it now: path and marker of every row.
  std::vector<std::pair<QString, QString>> Stored() {
    db::Dataset d(server.get(), "server");
    Open(d);
    std::vector<std::pair<QString, QString>> rows;
    for (; !d.Eof(); d.Next())
      rows.emplace_back(d.FieldByName("yol").AsString(), d.FieldByName("yataykesik").AsString());
    return rows;
  }
  QStringList Markers() {
    QStringList out;
    for (const auto& [path, marker] : Stored()) out << marker;
    return out;
  }
  void ServerDeletesAll() { ServerDeletes(-1); }
  // The server deletes the first rows (all of them for -1), as it prints them.
  void ServerDeletes(int rows) {
    db::Dataset d(server.get(), "server");
    Open(d);
    // Deletes the first row until the dataset is empty or rows reaches zero. Started at -1, the
    // count goes -2, -3 and never reaches zero, so only an empty queue stops it.
    for (; rows != 0 && !d.IsEmpty(); --rows) d.Delete();
  }
  // Another sender (a biometric panel) appends a row of its own.
  void OtherSenderAppends(const QString& marker) {
    db::Dataset d(server.get(), "panel");
    Open(d);
    d.Append();
    printjob::TPrintJob j;
    // A path and job number that no batch row has, so the tests can tell this row from the batch's
    // own.
    j.yol = "TEMP/77777.jpg";
    j.kanalismi = kChannel;
    j.baskinorandom = 77777;
    j.yataykesik = marker;
    printjob::WritePrintJob(d, j);
    d.Post();
  }
};

TEST(BatchMarkers, FirstRowStartsThenTheRemainingCount) {
  // Of three rows, the first is "basla" and the next ones carry the remaining count. Closing turns
  // a lone "basla" into "basla-bitir" and any other marker, an empty one too, into "bitis".
  EXPECT_EQ(NextRowMarker(3, 3), "basla");
  EXPECT_EQ(NextRowMarker(3, 2), "2");
  EXPECT_EQ(NextRowMarker(3, 1), "1");
  EXPECT_EQ(EndMarker("basla"), "basla-bitir");
  for (const char* m : {"1", "2", "devam", ""}) EXPECT_EQ(EndMarker(m), "bitis") << m;
}

TEST_F(BatchQueue, BatchesWithAndWithoutPassedPhotographs) {
  struct Case {
    int photos;
    std::vector<QStringList> groups;  // the rows each group writes (passed cells send none)
    QStringList markers;              // after closing
  } cases[] = {
      {3, {{"a", "b", "c"}}, {"basla", "2", "bitis"}},
      {8,
       {{"a", "b", "c", "d", "e", "f"}, {"g", "h"}},
       {"basla", "7", "6", "5", "4", "3", "2", "bitis"}},
      {3, {{"a", "c"}}, {"basla", "bitis"}},  // cell 2 passed: "basla", "2"
      {2, {{"a"}}, {"basla-bitir"}},          // cell 2 passed
      {4, {{}}, {}},                          // all passed: nothing
  };
  // Each case empties the queue first, so Markers holds only its own rows. With photo 2 of 3
  // passed, "a" and "c" take "basla" and "2", and closing rewrites the "2" as "bitis".
  for (const Case& c : cases) {
    ServerDeletesAll();
    StartBatch(c.photos);
    for (const QStringList& g : c.groups) QueueGroup(queue, Group(g), state);
    CloseBatch(queue, state);
    EXPECT_EQ(Markers(), c.markers) << c.photos;
  }
}

// The count runs on from the eight-photo batch of SetUp. Six rows leave BatchRemaining at 2, so
// the next group takes "2" and "1", and no end marker appears before CloseBatch.
TEST_F(BatchQueue, MarkersOfTheRowsAsTheyAreWrittenCountDownAcrossGroups) {
  QueueGroup(queue, Group({"a", "b", "c", "d", "e", "f"}), state);
  EXPECT_EQ(Markers(), (QStringList{"basla", "7", "6", "5", "4", "3"}));
  EXPECT_EQ(state.BatchRemaining, 2);
  QueueGroup(queue, Group({"g", "h"}), state);
  EXPECT_EQ(Markers().mid(6), (QStringList{"2", "1"}));
  EXPECT_EQ(state.BatchRemaining, 0);
}

// The fixture's batch has written nothing, so closing must not take the other sender's "basla" for
// its last row.
TEST_F(BatchQueue, ABatchThatWroteNothingLeavesOtherSendersRowsAlone) {
  OtherSenderAppends("basla");
  CloseBatch(queue, state);
  EXPECT_EQ(Markers(), QStringList{"basla"});
}

// Every batch row has been printed and deleted, so closing appends a row of its own with an empty
// path.
TEST_F(BatchQueue, ClosingAfterTheServerPrintedEverythingAppendsATerminateRow) {
  StartBatch(3);
  QueueGroup(queue, Group({"a", "b", "c"}), state);
  ServerDeletesAll();
  CloseBatch(queue, state);
  const auto rows = Stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].second, QString::fromUtf8("sonlandır"));
  EXPECT_EQ(rows[0].first, "");
}

TEST_F(BatchQueue, TheEndMarkerGoesToTheBatchsLastRowNotToAnotherSendersRow) {
  QueueGroup(queue, Group({"a", "b", "c", "d", "e", "f"}), state);
  OtherSenderAppends("basla-bitir");  // between two groups
  QueueGroup(queue, Group({"g", "h"}), state);
  OtherSenderAppends("basla");  // after the last group
  CloseBatch(queue, state);
  // The end marker replaces the "1" of "h", the batch's last row, while both of the other sender's
  // rows keep theirs.
  EXPECT_EQ(Markers(),
            (QStringList{"basla", "7", "6", "5", "4", "3", "basla-bitir", "2", "bitis", "basla"}));
}

TEST_F(BatchQueue, WhenOnlyAnotherSendersRowsAreLeftTheBatchEndsWithATerminateRow) {
  StartBatch(2);
  QueueGroup(queue, Group({"a", "b"}), state);
  ServerDeletesAll();
  OtherSenderAppends("basla");
  CloseBatch(queue, state);
  EXPECT_EQ(Markers(), (QStringList{"basla", QString::fromUtf8("sonlandır")}));
}

// The station's dataset still holds the row it read when the server deletes it, and MarkBatchEnd
// then falls back to a terminate row.
TEST_F(BatchQueue, ARowDeletedBetweenTheReadAndTheEditEndsTheBatchWithATerminateRow) {
  StartBatch(1);
  QueueGroup(queue, Group({"a"}), state);
  ASSERT_EQ(queue.RecordCount(), 1);  // the station's read
  ServerDeletesAll();                 // the server prints it meanwhile
  MarkBatchEnd(queue, state);
  EXPECT_EQ(Markers(), QStringList{QString::fromUtf8("sonlandır")});
}

TEST_F(BatchQueue, AGroupTheDatabaseRefusesPartWayIsQueuedNoneThenOnceWhole) {
  db::ExecSql(*station,
              "CREATE TRIGGER refuse BEFORE INSERT ON baskilistesi WHEN NEW.yol = 'refused' "
              "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
  std::vector<printjob::TPrintJob> group = Group({"a", "b", "c"});
  group[1].yol = "refused";
  // The trigger aborts the second insert. The first row is not kept either, the count stays at 8
  // and the dataset returns to browsing.
  EXPECT_THROW(QueueGroup(queue, group, state), db::Error);
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(state.BatchRemaining, 8);
  EXPECT_EQ(queue.RecordCount(), 0);
  EXPECT_EQ(queue.State(), db::DatasetState::Browse);
  // The operator presses again once the database takes rows.
  db::ExecSql(*station, "DROP TRIGGER refuse");
  group[1].yol = "b";
  QueueGroup(queue, group, state);
  // Queued again whole, the three rows count down from eight, which leaves 5.
  EXPECT_EQ(Markers(), (QStringList{"basla", "7", "6"}));
  EXPECT_EQ(state.BatchRemaining, 5);
}

}  // namespace
}  // namespace station
