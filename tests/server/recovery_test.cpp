// What a kill or a busy database leaves undone, finished by the next server:
// spool files read by their records, the journal, and the queue rows that
// count as printed although the database refused to let them go.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/connection.h"
#include "db/printqueue.h"
#include "platform/printer/printer.h"
#include "server/channelprinter.h"
#include "serverfixture.h"
#include "tests/printer/printed_pdf.h"
#include "tests/support/serverrun.h"
#include "tests/support/spoolrecords.h"

namespace server::test {
namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0);

int Copies(ServerFolder& folder, int row) {
  for (const printjob::TPrintJob& j : folder.Queue())
    if (j.Kimlik == row) return j.baskiadet;
  return -1;  // gone
}

// A server on the real printer object, spooling into the program folder.
struct RealPrinterServer {
  explicit RealPrinterServer(ServerFolder& folder) {
    printer.SetSpoolFolder(folder.Path("spool"));
    platform::SetPrinterObject(&printer);
    connection.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
    connection.Open();
    server = std::make_unique<PrintServer>(connection, channel, window, folder.Path());
  }
  ~RealPrinterServer() { platform::SetPrinterObject(nullptr); }
  platform::TPrinter printer;
  ChannelPrinter channel{nullptr};
  db::Connection connection;
  FakeWindow window;
  std::unique_ptr<PrintServer> server;
};

TEST(Recovery, CompleteSharesPrintAndLeaveTheQueueTheOthersPrintAgainWhole) {
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues";
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  printjob::TPrintJob job = PackageJob("K", photo, "basla");
  job.baskiadet = 2;
  folder.Append(job);  // Kimlik 1: both copies spooled, its share complete
  job.baskiadet = 3;
  folder.Append(job);                                      // 2: a kill after its first copy
  folder.Append(SheetJob("S", photo, "basla-bitir", 10));  // 3: six copies on a sheet
  // A biometric row printed long ago: its number now names another job's photograph.
  const QString later = MakePhoto(folder.Path("TEMP/12345.jpg"), 500, 350, kRed, kGreen);
  const QString title = printtest::UniqueTitle("left");
  {
    platform::SpoolHeader h{"RaveltPDF", title, 1020, 1520, {}};
    platform::SpoolWriter w(folder.Path("spool"), h);
    const platform::SpoolPage page{{printtest::DarkImage(300, 300, 300), 300, 300}};
    w.AddPage(page, {{1, 1, 1, 0}});
    w.AddPage(page, {{1, 1, 2, 0}});
    w.CompleteShares({1}, EncodeQueueChanges({{1, photo, -1, 0, {}, {}, {}}}));
    w.CompleteShares({9}, EncodeQueueChanges({{99, later, -1, 0, later, {}, {}}}));
    w.AddPage(page, {{2, 2, 1, 0}});
    w.AddPage(page, {{3, 3, 0, 6}});
    w.CompleteShares({3}, EncodeQueueChanges({{3, photo, 10, 4, {}, {}, {}}}));
  }
  // The kill came after the sheet's countdown: the recovery's is a no-op.
  RealPrinterServer s(folder);
  ApplyQueueChanges(s.connection, {{3, photo, 10, 4, {}, {}, {}}});

  EXPECT_TRUE(s.server->Recover().isEmpty());
  EXPECT_EQ(Copies(folder, 1), -1);
  EXPECT_EQ(Copies(folder, 2), 3);  // prints again whole
  EXPECT_EQ(Copies(folder, 3), 4);
  EXPECT_TRUE(QFile::exists(later));  // it goes only with its own row
  EXPECT_TRUE(QDir(folder.Path("spool")).entryList({"*.spool"}).isEmpty());
  const QString pdf = printtest::WaitForPdfTitled(title);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 3);
}

TEST(Recovery, ARowWhoseDeletionTheDatabaseRefusesCountsAsPrinted) {
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  printjob::TPrintJob job = PackageJob("K", photo, "basla-bitir");
  job.baskiadet = 2;
  folder.Append(job);
  folder.Append(PackageJob("K", photo, "basla-bitir"));
  auto s = std::make_unique<ServerUnderTest>(folder);

  // Another program holds the write lock.
  db::Connection other;
  other.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
  other.Open();
  auto lock = std::make_unique<db::Transaction>(other);
  s->Tick();
  ASSERT_EQ(s->printer.docs.size(), 1u);
  EXPECT_EQ(s->printer.docs[0].pages.size(), 2u);
  EXPECT_TRUE(s->printer.docs[0].ended);
  ASSERT_EQ(s->window.errors.size(), 1);
  EXPECT_TRUE(s->window.errors[0].contains("veritabanı kilitli"))
      << s->window.errors[0].toStdString();
  for (int i = 0; i < 3; ++i) s->Tick();  // it waits, and says so once
  EXPECT_EQ(s->printer.docs.size(), 1u);
  EXPECT_EQ(s->window.errors.size(), 1);

  // Killed while it waits: the next server knows the row is printed.
  s = std::make_unique<ServerUnderTest>(folder);
  EXPECT_EQ(s->server->Recover().size(), 1);
  s->Tick();
  EXPECT_TRUE(s->printer.docs.empty());
  EXPECT_EQ(folder.Queue().size(), 2u);

  lock.reset();  // the other program is done
  s->Tick();
  ASSERT_EQ(s->printer.docs.size(), 1u);  // the second job, once
  EXPECT_EQ(s->printer.docs[0].pages.size(), 1u);
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_FALSE(QFile::exists(s->server->JournalPath()));
}

TEST(Recovery, ASheetRunStoppedAfterItsFirstSheetGoesOnAfterARestartWithoutItsJournal) {
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(SheetJob("S", photo, "basla", 4));
  folder.Append(SheetJob("S", photo, "2", 4));
  folder.Append(SheetJob("S", photo, "bitis", 1));
  auto s = std::make_unique<ServerUnderTest>(folder);
  // The closing button, pressed as the last of the first sheet's six cells is filled.
  int cells = 0;
  s->window.onProcessEvents = [&] {
    if (s->server->RunActive() && ++cells == 6) s->server->EndDocumentAndStop();
  };
  s->Tick();
  ASSERT_EQ(s->printer.docs.size(), 1u);
  EXPECT_EQ(s->printer.docs[0].pages.size(), 1u);
  ASSERT_EQ(folder.Queue().size(), 2u);
  // The row that opens the next sheet is marked with the sheet's copies, so
  // the run goes on even when the journal's note of it is lost.
  EXPECT_EQ(folder.Queue()[0].yataykesik, "devam");
  const QString journal = s->server->JournalPath();
  QFile::remove(journal);
  QFile::remove(QueueJournal::CopyPath(journal));

  s = std::make_unique<ServerUnderTest>(folder);
  EXPECT_TRUE(s->server->Recover().isEmpty());
  s->Tick();
  ASSERT_EQ(s->printer.docs.size(), 1u);
  ASSERT_EQ(s->printer.docs[0].pages.size(), 1u);
  EXPECT_TRUE(s->printer.docs[0].ended);  // the last row closed the batch
  const platform::SpoolShares& shares = s->printer.docs[0].shares[0];
  ASSERT_EQ(shares.size(), 2);
  EXPECT_EQ(shares[0].cells + shares[1].cells, 3);
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_FALSE(QFile::exists(s->server->JournalPath()));
}

// A sheet run whose rows leave the queue only after a restart (the
// database refused them) has ended all the same: the channel's next batch,
// whose first rows the station queued meanwhile, waits for its closing row.
TEST(Recovery, ASheetRunWhoseRowsLeaveTheQueueLateResumesNoLaterBatch) {
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(SheetJob("S", photo, "basla", 1));
  folder.Append(SheetJob("S", photo, "bitis", 1));
  auto s = std::make_unique<ServerUnderTest>(folder);
  {
    db::Connection other;
    other.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
    other.Open();
    db::Transaction lock(other);
    s->Tick();
  }
  ASSERT_EQ(s->printer.docs.size(), 1u);
  ASSERT_EQ(s->window.errors.size(), 1);  // it waits for the database

  s.reset();  // killed while it waits
  folder.Append(SheetJob("S", photo, "basla", 1));
  folder.Append(SheetJob("S", photo, "3", 1));
  s = std::make_unique<ServerUnderTest>(folder);
  EXPECT_TRUE(s->server->Recover().isEmpty());
  s->Tick();
  s->Tick();
  EXPECT_TRUE(s->printer.docs.empty());
  ASSERT_EQ(folder.Queue().size(), 2u);
  folder.Append(SheetJob("S", photo, "2", 1));
  folder.Append(SheetJob("S", photo, "bitis", 1));
  s->Tick();
  ASSERT_EQ(s->printer.docs.size(), 1u);
  EXPECT_TRUE(s->printer.docs[0].ended);
  ASSERT_EQ(s->printer.docs[0].pages.size(), 1u);
  EXPECT_EQ(s->printer.docs[0].shares[0].size(), 4);
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_FALSE(QFile::exists(s->server->JournalPath()));
}

// A row printed while another program held the database's write lock waits
// in the journal to leave the queue; the journal deleted or spoilt before
// the next start: its copy stands in, with a word, and the row does not
// print again. The server says that it waits, and why, only while it does.
TEST(Recovery, APendingDeletionSurvivesADeletedOrSpoiltJournal) {
  struct Case {
    const char* damage;
    bool lockedAtRestart;
  };
  for (const Case& c : {Case{"deleted", true}, Case{"spoilt", false}}) {
    SCOPED_TRACE(c.damage);
    ServerFolder folder;
    folder.Append(
        PackageJob("K", MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen), "basla-bitir"));
    auto s = std::make_unique<ServerUnderTest>(folder);
    db::Connection other;
    other.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
    other.Open();
    auto lock = std::make_unique<db::Transaction>(other);
    s->Tick();
    ASSERT_EQ(s->printer.docs.size(), 1u);
    const QString journal = s->server->JournalPath();
    if (c.damage == std::string("deleted")) {
      ASSERT_TRUE(QFile::remove(journal));
    } else {
      QFile f(journal);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek(f.size() / 2);
      f.write("\x5a\x5a");
    }
    if (!c.lockedAtRestart) lock.reset();

    s = std::make_unique<ServerUnderTest>(folder);  // after a kill
    const QStringList said = s->server->Recover();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said[0].contains("yerine kopyası")) << said[0].toStdString();
    EXPECT_EQ(said.size(), c.lockedAtRestart ? 2 : 1) << said.join('\n').toStdString();
    if (c.lockedAtRestart) {
      EXPECT_TRUE(said.last().contains("şu anda değiştirilemiyor (") &&
                  said.last().contains("veritabanı kilitli)"))
          << said.last().toStdString();
    }
    lock.reset();
    s->Tick();
    EXPECT_TRUE(s->printer.docs.empty());
    EXPECT_TRUE(folder.Queue().empty());
  }
}

// The completion records of a damaged spool file at the start: a share
// whose pages cannot be read back leaves a row that is still queued to
// print again, and names one that has left the queue.
TEST(Recovery, ARowWhosePageCannotBeReadBackPrintsAgainOrIsNamed) {
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(PackageJob("K", photo, "basla-bitir"));  // Kimlik 1, still queued
  ServerUnderTest s(folder);
  s.printer.kept = [&](const platform::KeptNoteHandler& handle) {
    handle({EncodeQueueChanges({{1, photo, -1, 0, {}, {}, "K"}}), {1}, false});
    handle({EncodeQueueChanges({{2, photo, -1, 0, {}, {}, "K"}}), {2}, false});
    handle({{}, {3}, false});  // its completion record was lost too
    return QStringList();
  };
  const QStringList said = s.server->Recover();
  ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains(QString("kuyruk satırı 2, fotoğraf %1, kanal \"K\"").arg(photo)))
      << said[0].toStdString();
  EXPECT_TRUE(said[1].contains("kuyruk satırı 3")) << said[1].toStdString();
  s.printer.kept = nullptr;
  s.Tick();
  ASSERT_EQ(s.printer.docs.size(), 1u);  // row 1 prints again
  EXPECT_TRUE(folder.Queue().empty());
}

// Pages that cannot be read back, of a kept document, whose rows have left
// the queue: each row is named with the copies they held: a row printed page
// by page with all of them, a sheet's row with its cells, and one whose other
// copies are still queued says so. The row that a sheet only marked to open
// the next sheet, printed and gone since, is not named.
TEST(Recovery, ALostPageNamesTheRowsWithTheCopiesItHeld) {
  ServerFolder folder;
  const QString partly = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  const QString gone = MakePhoto(folder.Path("b.png"), 600, 400, kRed, kGreen);
  const QString next = MakePhoto(folder.Path("c.png"), 600, 400, kRed, kGreen);
  const QString normal = MakePhoto(folder.Path("d.png"), 600, 400, kRed, kGreen);
  folder.Append(SheetJob("S", partly, "devam", 4));  // Kimlik 1: 6 of its 10 copies on the sheet
  ServerUnderTest s(folder);
  s.printer.kept = [&](const platform::KeptNoteHandler& handle) {
    handle({EncodeQueueChanges({{1, partly, 10, 4, {}, {}, "S"},
                                {7, gone, 2, 0, {}, {}, "S"},
                                {8, next, 3, 3, {}, "devam", "S"}}),
            {1, 7},
            false,
            1});
    handle({EncodeQueueChanges({{9, normal, -1, 0, {}, {}, "K"}}), {9}, false, 2});
    return QStringList();
  };
  const QStringList said = s.server->Recover();
  const auto saying = [&](const QString& photo) {
    const auto m =
        std::find_if(said.begin(), said.end(), [&](const QString& m) { return m.contains(photo); });
    return m == said.end() ? QString() : *m;
  };
  ASSERT_EQ(said.size(), 3) << said.join('\n').toStdString();
  EXPECT_TRUE(saying(partly).contains("kanal \"S\", 6 kopya") &&
              saying(partly).contains("kalan 4 kopyası kuyrukta"))
      << saying(partly).toStdString();
  EXPECT_TRUE(saying(gone).contains("kanal \"S\", 2 kopya")) << saying(gone).toStdString();
  EXPECT_TRUE(saying(normal).contains("kanal \"K\", 2 kopya")) << saying(normal).toStdString();
  EXPECT_TRUE(saying(next).isEmpty()) << saying(next).toStdString();
  EXPECT_EQ(Copies(folder, 1), 4);
}

// A kept document found damaged at a tick (it waited for the scheduler and
// the disk spoilt it meanwhile): the file set aside and the row whose page
// cannot be read back are reported once, not at every tick; a document that
// only waits still is not reported again.
TEST(Recovery, WhatATickFindsOfAKeptDocumentIsReportedOnce) {
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  ServerUnderTest s(folder);
  ASSERT_TRUE(s.server->Recover().isEmpty());
  s.printer.kept = [&](const platform::KeptNoteHandler& handle) {
    handle({EncodeQueueChanges({{2, photo, -1, 0, {}, {}, "K"}}), {2}, false});
    return QStringList{"The spool file x.spool is damaged; it is set aside in spool/damaged."};
  };
  s.Tick();
  ASSERT_EQ(s.window.errors.size(), 2) << s.window.errors.join('\n').toStdString();
  EXPECT_TRUE(s.window.errors.join('\n').contains("set aside"));
  EXPECT_TRUE(s.window.errors.join('\n').contains(
      QString("kuyruk satırı 2, fotoğraf %1, kanal \"K\"").arg(photo)));
  s.Tick();
  EXPECT_EQ(s.window.errors.size(), 2) << s.window.errors.join('\n').toStdString();
}

// A document that a kill left, of rows 1 to 3 that had all left the queue,
// damaged on disk inside row 2's page: rows 1 and 3 print, row 2 is named
// with its photograph and channel, and the folder is left empty.
TEST(Recovery, ADamagedPageOfALeftDocumentIsNamedAndTheOtherPagesPrint) {
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues";
  ServerFolder folder;
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  const QString title = printtest::UniqueTitle("damaged");
  QString path;
  qint64 pageTwoEnd = 0;
  {
    platform::SpoolHeader h{"RaveltPDF", title, 1020, 1520, {}};
    platform::SpoolWriter w(folder.Path("spool"), h);
    path = w.Path();
    for (int row = 1; row <= 3; ++row) {
      w.AddPage({{printtest::DarkImage(300, 300, 300), 300, 300}}, {{row, row, 1, 0}});
      if (row == 2) pageTwoEnd = QFileInfo(path).size();
      w.CompleteShares({row}, EncodeQueueChanges({{row, photo, -1, 0, {}, {}, "Vesikalık"}}));
    }
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(pageTwoEnd - 5000);
  f.write(QByteArray(64, '\x33'));
  f.close();

  RealPrinterServer s(folder);
  const QStringList said = s.server->Recover();
  ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
  EXPECT_TRUE(said.join('\n').contains("hasarlı: kayıtlarından 1 tanesi geri okunamıyor"));
  EXPECT_TRUE(said.join('\n').contains(
      QString("sayfası hasarlı bir biriktirme dosyasından geri okunamıyor: kuyruk satırı 2, "
              "fotoğraf %1, kanal \"Vesikalık\", 1 kopya.")
          .arg(photo)))
      << said.join('\n').toStdString();
  EXPECT_TRUE(QDir(folder.Path("spool")).entryList({"*.spool"}).isEmpty());
  const QString pdf = printtest::WaitForPdfTitled(title);
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 2);
}

// The cups-pdf files whose names hold text, in job order, once count of them
// are complete (an empty list when they are not there in time).
QStringList WaitForPdfsHolding(const QString& text, int count) {
  QStringList found;
  for (QElapsedTimer t; !t.isValid() || t.elapsed() < 60000; QThread::msleep(200)) {
    if (!t.isValid()) t.start();
    QMap<int, QString> byJob;
    for (const QString& f : QDir(printtest::PdfDir()).entryList({"*" + text + "*.pdf"}))
      byJob[QRegularExpression(R"(job_(\d+)\.pdf$)").match(f).captured(1).toInt()] =
          QDir(printtest::PdfDir()).filePath(f);
    found = byJob.values();
    if (found.size() == count && printtest::ReadPdfInfo(found.last()).pages > 0) return found;
  }
  return {};
}

// Eight rows of one channel, each of its own colour, read back page by page
// from the documents printed: the row's number, or "?".
const QColor kRowColours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255}, {0, 255, 255},
                              {255, 0, 255}, {255, 255, 0}, {128, 0, 0}, {0, 0, 128}};

QString RowsOnPages(const QStringList& pdfs) {
  QString rows;
  for (const QString& pdf : pdfs)
    for (int p = 1; p <= printtest::ReadPdfInfo(pdf).pages; ++p) {
      const QImage page = printtest::RenderPage(pdf, p, 20);
      const QColor c = page.pixelColor(page.width() / 2, page.height() / 2);
      QChar row = '?';
      for (int i = 0; i < 8; ++i)
        if (Near(c, kRowColours[i], 40)) row = QChar('1' + i);
      rows += row;
    }
  return rows;
}

// Rows 1 to 4 of a batch printed into the document that waits for the rest
// of the batch; a kill then, with rows 5 to 8 queued ("bitis" last); the
// spool file damaged or lost before the next start. Every row prints once,
// in order, or is named with its photograph and channel; none twice, none
// lost without a word.
TEST(Recovery, EveryRowOfADamagedLeftDocumentPrintsOnceOrIsNamed) {
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues";
  // The file's records: 0 the header, then each row's page and completion.
  const auto page = [](int row) { return 2 * row - 1; };
  const auto done = [](int row) { return 2 * row; };
  const auto cut = [](const QString& path, qint64 at) { ASSERT_TRUE(QFile(path).resize(at)); };
  struct Case {
    const char* damage;
    std::function<void(const QString&, const QList<qint64>&)> apply;
    QString pages;  // the rows on the pages printed, in order
    QList<int> named;
  };
  const QList<Case> cases = {
      {"cut inside the pixels of row 2's page",
       [&](const QString& p, const QList<qint64>& e) { cut(p, (e[page(2) - 1] + e[page(2)]) / 2); },
       "15678",
       {2, 3, 4}},
      {"row 3's completion record removed",
       [&](const QString& p, const QList<qint64>& e) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray bytes = f.readAll();
         bytes.remove(e[done(3) - 1], e[done(3)] - e[done(3) - 1]);
         f.resize(0);
         f.write(bytes);
       },
       "12345678",
       {}},
      {"emptied", [&](const QString& p, const QList<qint64>&) { cut(p, 0); }, "5678", {1, 2, 3, 4}},
      {"deleted",
       [](const QString& p, const QList<qint64>&) { QFile::remove(p); },
       "5678",
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    ServerFolder folder;
    const QString channel = "R" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QStringList photos;
    const char* markers[] = {"basla", "2", "3", "4", "5", "6", "7", "bitis"};
    const auto append = [&](int row) {
      photos << MakePhoto(folder.Path(QString("%1.png").arg(row)), 600, 400, kRowColours[row - 1],
                          kRowColours[row - 1]);
      printjob::TPrintJob job = PackageJob(channel, photos.last(), markers[row - 1]);
      job.paket = db::ckNormal;  // the photograph lies on the page's centre
      folder.Append(job);
    };
    {
      RealPrinterServer s(folder);
      for (int row = 1; row <= 4; ++row) append(row);
      s.server->Timer1Timer();
      ASSERT_TRUE(folder.Queue().empty()) << s.window.errors.join('\n').toStdString();
      ASSERT_TRUE(s.printer.Printing());
    }  // the kill: the open document stays in the spool
    for (int row = 5; row <= 8; ++row) append(row);
    const QStringList spools = QDir(folder.Path("spool")).entryList({"*.spool"});
    ASSERT_EQ(spools.size(), 1);
    const QString spool = folder.Path("spool/" + spools[0]);
    const QList<qint64> ends = testsupport::SpoolRecordEnds(spool);
    ASSERT_EQ(ends.size(), 9);
    c.apply(spool, ends);

    RealPrinterServer s(folder);
    const QStringList said = s.server->Recover();
    for (int i = 0; i < 3 && !folder.Queue().empty(); ++i) s.server->Timer1Timer();
    EXPECT_TRUE(folder.Queue().empty());
    EXPECT_EQ(RowsOnPages(WaitForPdfsHolding(channel, c.pages.startsWith('1') ? 2 : 1)), c.pages);
    for (int row = 1; row <= 8; ++row) {
      const bool named = std::any_of(said.begin(), said.end(), [&](const QString& m) {
        return m.contains(photos[row - 1]) && m.contains('"' + channel + '"');
      });
      EXPECT_EQ(named, c.named.contains(row))
          << "row " << row << " in: " << said.join('\n').toStdString();
    }
  }
}

// A sheet of six rows, one copy each, printed into a document that waits for
// more of its channel; a kill; the spool file cut inside the sheet's pixels.
// The six rows are named with photograph, channel and copies, and the row of
// another channel queued behind them prints.
TEST(Recovery, ASheetCutInsideItsPixelsNamesEachOfItsRows) {
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues";
  ServerFolder folder;
  const QString channel = "S" + QUuid::createUuid().toString(QUuid::Id128).left(8);
  QStringList photos;
  const char* markers[] = {"basla", "2", "3", "4", "5", "6"};
  for (int row = 1; row <= 6; ++row) {
    photos << MakePhoto(folder.Path(QString("%1.png").arg(row)), 600, 400, kRowColours[row - 1],
                        kRowColours[row - 1]);
    folder.Append(SheetJob(channel, photos.last(), markers[row - 1], 1));
  }
  // A closing row of another channel lets the sheet run start.
  printjob::TPrintJob other = PackageJob(
      channel + "X", MakePhoto(folder.Path("7.png"), 600, 400, kRowColours[6], kRowColours[6]),
      "basla-bitir");
  other.paket = db::ckNormal;
  folder.Append(other);
  {
    RealPrinterServer s(folder);
    s.server->Timer1Timer();
    ASSERT_EQ(folder.Queue().size(), 1u) << s.window.errors.join('\n').toStdString();
    ASSERT_TRUE(s.printer.Printing());
  }  // the kill
  const QStringList spools = QDir(folder.Path("spool")).entryList({"*.spool"});
  ASSERT_EQ(spools.size(), 1);
  const QString spool = folder.Path("spool/" + spools[0]);
  const QList<qint64> ends = testsupport::SpoolRecordEnds(spool);
  ASSERT_EQ(ends.size(), 3);  // the header, the sheet, its completion
  ASSERT_TRUE(QFile(spool).resize((ends[0] + ends[1]) / 2));

  RealPrinterServer s(folder);
  const QStringList said = s.server->Recover();
  s.server->Timer1Timer();
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_EQ(RowsOnPages(WaitForPdfsHolding(channel, 1)), "7");
  for (int row = 1; row <= 6; ++row)
    EXPECT_TRUE(std::any_of(
        said.begin(), said.end(),
        [&](const QString& m) {
          return m.contains(QString("%1, kanal \"%2\", 1 kopya").arg(photos[row - 1], channel));
        }))
        << "row " << row << " in: " << said.join('\n').toStdString();
}

// In a process with the write shim: the spool write of the second row's
// page is cut part-way (the disk fills); reports the queue and the pages.
[[noreturn]] void ThreeRowsWithTheSecondPageCut(ServerFolder& folder) {
  RealPrinterServer s(folder);
  const char* markers[] = {"basla", "2", "bitis"};
  const QColor colours[] = {kRed, kGreen, QColor(0, 0, 255)};
  for (int i = 0; i < 3; ++i) {
    printjob::TPrintJob job = PackageJob(
        "K", MakePhoto(folder.Path(QString("%1.png").arg(i)), 600, 400, colours[i], colours[i]),
        markers[i]);
    job.paket = db::ckNormal;  // the photograph lies on the page's centre
    folder.Append(job);
  }
  s.server->Timer1Timer();
  const int queuedAfterCut = int(folder.Queue().size());
  const QString said = s.window.errors.join(" | ");
  s.server->Timer1Timer();
  const QString pdf = printtest::WaitForPdf(s.printer.LastJobId());
  QString pages;
  for (int p = 1; !pdf.isEmpty() && p <= printtest::ReadPdfInfo(pdf).pages; ++p) {
    const QImage page = printtest::RenderPage(pdf, p, 20);
    const QColor c = page.pixelColor(page.width() / 2, page.height() / 2);
    pages += c.red() > 128 ? 'R' : c.green() > 128 ? 'G' : c.blue() > 128 ? 'B' : '?';
  }
  std::fprintf(stderr, "after the cut %d queued: %s; then %d queued, pages %s\n", queuedAfterCut,
               said.toUtf8().constData(), int(folder.Queue().size()), pages.toUtf8().constData());
  std::exit(0);
}

// A page whose spool write the disk cut part-way is refused: its row and
// those behind it stay queued and print once, in order, at the next tick.
TEST(Recovery, ARowWhosePageWriteIsCutStaysQueuedAndPrintsOnceLater) {
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a new process
  ServerFolder folder;
  qputenv("LD_PRELOAD", RAVELT_FAILWRITE_LIB);
  qputenv("RAVELT_FAIL_WRITE", ".spool,100000,2");
  EXPECT_EXIT(ThreeRowsWithTheSecondPageCut(folder), ::testing::ExitedWithCode(0),
              "after the cut 2 queued: .*Biriktirme dosyası .* yazılamadı \\(diskte yer "
              "kalmadı\\).*; then 0 queued, pages RGB");
  qunsetenv("LD_PRELOAD");
  qunsetenv("RAVELT_FAIL_WRITE");
}

}  // namespace
}  // namespace server::test
