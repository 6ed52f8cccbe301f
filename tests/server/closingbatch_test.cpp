// A photo batch closed by the station's multi-photo editor while the server
// prints its last row: the editor rewrites that row's marker, and the server
// ends the document by the marker the row has as it leaves the queue.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "serverfixture.h"
#include "station/editor/batchqueue.h"
#include "station/stationstate.h"
#include "tests/support/stationqueue.h"

namespace server::test {
namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0);
constexpr int kBatch = 12345;  // the sample jobs' baskinorandom

class ClosingBatch : public ::testing::Test {
 protected:
  ServerFolder folder;
  QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  ServerUnderTest s{folder};

  // The editor's end of a batch of rows, all written, on channel K.
  void CloseBatch(int rows, int jobNumber = kBatch) {
    db::Connection c;
    db::Dataset q;
    testsupport::OpenStationQueue(c, q, folder.DatabasePath());
    TStationState state;
    state.JobNumber = jobNumber;
    state.BatchChannelName = "K";
    state.BatchTotal = rows;
    state.BatchRemaining = 0;
    station::CloseBatch(q, state);
  }
  // The editor closes the batch of `rows` rows while page `page` prints.
  void CloseWhilePagePrints(int page, int rows, int jobNumber = kBatch) {
    s.printer.onPage = [this, page, rows, jobNumber, pages = 0]() mutable {
      if (++pages == page) CloseBatch(rows, jobNumber);
    };
  }
  QStringList Markers() {
    QStringList out;
    for (const printjob::TPrintJob& j : folder.Queue()) out << j.yataykesik;
    return out;
  }
};

TEST_F(ClosingBatch, ClosedWhileItsLastRowPrintsTheDocumentEndsThereAndNothingIsLeftQueued) {
  const struct {
    QStringList markers;  // as the rows were written; the last one prints as the batch closes
  } cases[] = {{{"basla"}}, {{"basla", "1"}}, {{"basla", "2", "1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markers.join(' ').toStdString());
    s.printer.docs.clear();
    for (const QString& m : c.markers) folder.Append(PackageJob("K", photo, m));
    CloseWhilePagePrints(int(c.markers.size()), int(c.markers.size()));
    s.Tick();
    ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
    ASSERT_EQ(s.printer.docs.size(), 1u);
    EXPECT_EQ(s.printer.docs[0].pages.size(), size_t(c.markers.size()));
    EXPECT_TRUE(s.printer.docs[0].ended);
    EXPECT_TRUE(Markers().isEmpty()) << Markers().join(' ').toStdString();
    if (s.printer.Printing()) s.printer.EndDoc();  // the next case begins its own
  }
}

// The sheet run takes a second batch of its channel that is still open; the
// editor closes it while the sheet that holds its last row prints.
TEST_F(ClosingBatch, ASheetBatchClosedWhileItsSheetPrintsEndsTheDocumentAfterIt) {
  printjob::TPrintJob closed = SheetJob("K", photo, "basla-bitir", 1);
  closed.baskinorandom = 11111;
  folder.Append(closed);
  folder.Append(SheetJob("K", photo, "basla", 2));
  CloseWhilePagePrints(1, 1);
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_EQ(s.printer.docs[0].pages.size(), 1u);
  EXPECT_TRUE(s.printer.docs[0].ended);
  EXPECT_TRUE(Markers().isEmpty()) << Markers().join(' ').toStdString();
}

// The database refuses the row's deletion; the batch is closed while the
// server waits; the deletion made at a later tick ends the document.
TEST_F(ClosingBatch, ADeletionMadeLaterEndsTheDocumentByTheMarkerTheRowHasThen) {
  folder.Append(PackageJob("K", photo, "basla"));
  folder.Append(PackageJob("K", photo, "1"));
  db::ExecSql(s.connection, "PRAGMA busy_timeout = 100");
  db::Connection other;
  other.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
  other.Open();
  std::unique_ptr<db::Transaction> lock;
  s.printer.onPage = [&, pages = 0]() mutable {
    if (++pages == 2) lock = std::make_unique<db::Transaction>(other);
  };
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_FALSE(s.printer.docs[0].ended);  // the row was read as "1"
  lock.reset();
  CloseBatch(2);
  EXPECT_EQ(Markers(), QStringList{"bitis"});  // printed, waiting to leave
  s.Tick();
  EXPECT_TRUE(s.printer.docs[0].ended);
  EXPECT_EQ(s.printer.docs[0].pages.size(), 2u);
  EXPECT_EQ(s.printer.docs.size(), 1u);
  EXPECT_TRUE(Markers().isEmpty());
}

}  // namespace
}  // namespace server::test
