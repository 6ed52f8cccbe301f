// A run prepares the photographs of the rows it prints next while the
// current page spools: the pages, the messages and the queue are those of
// the plain order, job by job, whatever happens to the rows meanwhile.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <utility>

#include "db/connection.h"
#include "imaging/imagefile.h"
#include "serverfixture.h"

namespace server::test {
namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255),
    kBlack(0, 0, 0);

// Rows of one channel with photographs, framings and colours of their own.
std::vector<printjob::TPrintJob> VariedBatch(ServerFolder& f) {
  const struct {
    QColor left, right;
    int w, h;
    const char *zoom, *scrollX;
    int renkR;
    int paket;
  } rows[] = {
      {kRed, kGreen, 600, 400, "1", "0", 0, 1},     {kBlue, kWhite, 400, 640, "1.2", "30", 12, 1},
      {kBlack, kRed, 900, 500, "0.8", "0", -20, 0}, {kGreen, kBlue, 640, 400, "0.6", "60", 5, 1},
      {kWhite, kBlack, 500, 500, "1", "0", 0, 0},
  };
  std::vector<printjob::TPrintJob> jobs;
  int i = 0;
  for (const auto& r : rows) {
    const QString photo = MakePhoto(f.Path(QString("p%1.png").arg(i)), r.w, r.h, r.left, r.right);
    const int last = int(std::size(rows)) - 1;
    printjob::TPrintJob j = PackageJob("K", photo,
                                       i == 0      ? "basla"
                                       : i == last ? "bitis"
                                                   : "devam");
    j.orjw = r.w;
    j.orjh = r.h;
    j.zoom = r.zoom;
    j.scrollX = r.scrollX;
    j.renkR = r.renkR;
    j.paket = r.paket;
    j.durum = i % 2 == 1;
    jobs.push_back(j);
    ++i;
  }
  return jobs;
}

// Makes change once, as the first page prints: after the rows behind it
// were read ahead, before their turn.
void OnFirstPage(ServerUnderTest& s, std::function<void()> change) {
  s.printer.onPage = [change = std::move(change), done = false]() mutable {
    if (!std::exchange(done, true)) change();
  };
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LookAhead, ABatchPrintsThePagesOfItsJobsPrintedOneByOne) {
  ServerFolder batch;
  ServerUnderTest s(batch);
  const std::vector<printjob::TPrintJob> jobs = VariedBatch(batch);
  for (const auto& j : jobs) batch.Append(j);
  s.Tick();
  ASSERT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join('\n').toStdString();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  ASSERT_EQ(s.printer.docs[0].pages.size(), jobs.size());
  EXPECT_TRUE(batch.Queue().empty());

  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    ServerFolder alone;
    ServerUnderTest t(alone);
    printjob::TPrintJob j = jobs[i];
    j.yataykesik = "basla-bitir";
    alone.Append(j);
    t.Tick();
    ASSERT_EQ(t.printer.docs.size(), 1u);
    ASSERT_EQ(t.printer.docs[0].pages.size(), 1u);
    EXPECT_TRUE(*s.printer.docs[0].pages[i] == *t.printer.docs[0].pages[0]);
    // The prepared photograph left behind is the last job's.
    if (i + 1 == jobs.size()) {
      EXPECT_EQ(FileBytes(batch.Path("img/pk.bmp")), FileBytes(alone.Path("img/pk.bmp")));
    }
  }
}

// The second row is changed in the database while the first page prints,
// after its photograph was prepared ahead: it prints as it reads at its turn.
TEST(LookAhead, ARowChangedAfterItWasPreparedAheadPrintsAsItReadsAtItsTurn) {
  ServerFolder f;
  ServerUnderTest s(f);
  const QString red = MakePhoto(f.Path("red.png"), 600, 400, kRed, kRed);
  const QString blue = MakePhoto(f.Path("blue.png"), 600, 400, kBlue, kBlue);
  f.Append(PackageJob("K", red, "basla"));
  f.Append(PackageJob("K", red, "devam"));
  f.Append(PackageJob("K", red, "bitis"));
  OnFirstPage(s, [&] {
    db::Connection c;
    c.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + f.DatabasePath();
    c.Open();
    db::ExecSql(c, "update baskilistesi set yol = ? where Kimlik = 2", {blue});
    db::ExecSql(c, "update baskilistesi set renkK = 'x' where Kimlik = 3");
  });
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);
  ASSERT_EQ(s.printer.docs[0].pages.size(), 2u);
  EXPECT_TRUE(Near(At(*s.printer.docs[0].pages[1], 100, 100), kBlue));
  // The third row's colour value no longer reads: it fails at its turn,
  // named, and stays queued.
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("renkK")) << s.window.errors[0].toStdString();
  ASSERT_EQ(f.Queue().size(), 1u);
}

// The second row's photograph is replaced, or deleted, while the first page
// prints: the row prints the file as it is at its turn, or fails there.
TEST(LookAhead, APhotographReplacedOrDeletedAfterItWasReadAheadIsReadAtItsTurn) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "replaced");
    ServerFolder f;
    ServerUnderTest s(f);
    const QString red = MakePhoto(f.Path("red.png"), 600, 400, kRed, kRed);
    const QString second = MakePhoto(f.Path("second.png"), 600, 400, kRed, kRed);
    f.Append(PackageJob("K", red, "basla"));
    f.Append(PackageJob("K", second, "bitis"));
    OnFirstPage(s, [&] {
      if (deleted)
        QFile::remove(second);
      else
        MakePhoto(second, 600, 400, kBlue, kBlue);
    });
    s.Tick();
    ASSERT_EQ(s.printer.docs.size(), 1u);
    if (deleted) {
      EXPECT_EQ(s.printer.docs[0].pages.size(), 1u);
      ASSERT_EQ(s.window.errors.size(), 1);
      EXPECT_TRUE(s.window.errors[0].contains("second.png"));
      EXPECT_EQ(f.Queue().size(), 1u);
    } else {
      ASSERT_EQ(s.printer.docs[0].pages.size(), 2u);
      EXPECT_TRUE(Near(At(*s.printer.docs[0].pages[1], 100, 100), kBlue));
      EXPECT_TRUE(f.Queue().empty());
    }
  }
}

// A photograph that is missing when it would be prepared ahead fails at its
// turn, after the rows before it printed; once it is there it prints.
TEST(LookAhead, APhotographMissingAheadFailsAtItsTurnAndPrintsOnceThere) {
  ServerFolder f;
  ServerUnderTest s(f);
  const QString red = MakePhoto(f.Path("red.png"), 600, 400, kRed, kRed);
  const QString later = f.Path("later.png");
  f.Append(PackageJob("K", red, "basla"));
  f.Append(PackageJob("K", later, "devam"));
  f.Append(PackageJob("K", red, "bitis"));
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("later.png"));
  EXPECT_EQ(f.Queue().size(), 2u);
  ASSERT_EQ(s.printer.docs.size(), 1u);
  EXPECT_EQ(s.printer.docs[0].pages.size(), 1u);
  MakePhoto(later, 600, 400, kGreen, kGreen);
  s.Tick();
  EXPECT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(f.Queue().empty());
  ASSERT_EQ(s.printer.docs.size(), 1u);
  ASSERT_EQ(s.printer.docs[0].pages.size(), 3u);
  EXPECT_TRUE(Near(At(*s.printer.docs[0].pages[1], 100, 100), kGreen));
  EXPECT_TRUE(s.printer.docs[0].ended);
}

// A row prepared ahead whose photograph is missing and whose renkL is bad
// fails at its turn naming the missing photograph, as the plain order does.
TEST(LookAhead, AMissingPhotographAheadIsReportedBeforeItsBadColourValue) {
  ServerFolder f;
  ServerUnderTest s(f);
  const QString red = MakePhoto(f.Path("red.png"), 600, 400, kRed, kRed);
  printjob::TPrintJob missing = PackageJob("K", f.Path("gone.png"), "devam");
  missing.renkL = "x";
  f.Append(PackageJob("K", red, "basla"));
  f.Append(missing);
  f.Append(PackageJob("K", red, "bitis"));
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(s.window.errors[0].contains("gone.png\": dosya yok"))
      << s.window.errors[0].toStdString();
  EXPECT_FALSE(s.window.errors[0].contains("renkL")) << s.window.errors[0].toStdString();
  EXPECT_EQ(f.Queue().size(), 2u);
}

}  // namespace
}  // namespace server::test
