// The built raveltK35 in a temporary program folder, printing on the
// cups-pdf queues: the PDF files show documents, pages, page sizes and where
// the photographs land.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include "platform/convert.h"
#include "platform/printserverendpoint.h"
#include "serverfixture.h"
#include "tests/support/serverrun.h"
#include "tests/support/starttogether.h"

namespace server::test {
namespace {

using testsupport::PdfInfo;
using testsupport::QueueOf;
using testsupport::ReadPdfInfo;
using testsupport::WriteChannelSetup;

QString env(const char* name) { return qEnvironmentVariable(name); }

// A unique channel name: the PDF files are found by it.
QString UniqueChannel(const char* tag) {
  return QString("E2E%1%2x%3")
      .arg(tag)
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::global()->bounded(100000));
}

// One page of a PDF at 300 dots per inch.
QImage RenderPage(const QString& pdf, int page, const QString& workDir) {
  const QString prefix = QDir(workDir).filePath(QString("page%1").arg(page));
  QProcess p;
  p.start("pdftoppm", {"-r", "300", "-png", "-singlefile", "-f", QString::number(page), "-l",
                       QString::number(page), pdf, prefix});
  p.waitForFinished(60000);
  return QImage(prefix + ".png");
}

// The running server in its own program folder.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (env("RAVELT_PDF_DIR").isEmpty() || env("RAVELT_PROGRAM_FOLDER").isEmpty())
      GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER (scripts/test)";
    const QString built = QDir(env("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    ASSERT_TRUE(QFile::copy(built, folder.Path("raveltK35"))) << built.toStdString();
    QDir(folder.Path()).mkdir("tmp");
  }
  void TearDown() override {
    for (QProcess* p : servers) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
  }

  QProcess* Start(const QString& cupsServer = {}) {
    auto* p = new QProcess;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (!cupsServer.isEmpty()) e.insert("CUPS_SERVER", cupsServer);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("TMPDIR", folder.Path("tmp"));
    p->setProcessEnvironment(e);
    p->setWorkingDirectory(QDir::rootPath());
    p->start(folder.Path("raveltK35"), {});
    EXPECT_TRUE(p->waitForStarted(10000));
    servers.push_back(p);
    return p;
  }

  // Waits until count PDF files of the channel are complete; their paths.
  QStringList WaitForPdfs(const QString& channel, int count, int seconds = 60) {
    return testsupport::WaitForPdfs(channel, count, seconds);
  }

  bool WaitForEmptyQueue(int seconds = 60) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
      if (folder.Queue().empty()) return true;
      QThread::msleep(200);
    }
    return false;
  }

  ServerFolder folder;
  std::vector<QProcess*> servers;
};

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kWhite(255, 255, 255);

TEST_F(Program, PackagePageOnTheChannelsPaperWithThePhotographWhereTheOperatorPutIt) {
  const QString channel = UniqueChannel("pk");
  WriteChannelSetup(folder.Path("KNL/" + channel + ".cfg"), "RaveltPDF", 1020, 1520);
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  printjob::TPrintJob job = PackageJob(channel, photo, "basla-bitir");
  job.baskiadet = 2;
  folder.Append(job);
  Start();
  const QStringList pdfs = WaitForPdfs(channel, 1);
  ASSERT_EQ(pdfs.size(), 1);
  const PdfInfo info = ReadPdfInfo(pdfs[0]);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.points.width(), 102 / 25.4 * 72, 1.5);
  EXPECT_NEAR(info.points.height(), 152 / 25.4 * 72, 1.5);
  const QImage page = RenderPage(pdfs[0], 1, folder.Path());
  ASSERT_FALSE(page.isNull());
  // The page is 1204 x 1794 at 300 dpi on paper of 1205 x 1795: the turned
  // photograph (1196 wide) begins at the left edge, green above red.
  EXPECT_TRUE(Near(page.pixelColor(20, 300), kGreen, 40));
  EXPECT_TRUE(Near(page.pixelColor(1150, 1500), kRed, 40));
  EXPECT_TRUE(Near(page.pixelColor(1202, 900), kWhite, 20));
  EXPECT_TRUE(WaitForEmptyQueue());
}

// A zoomed-out and a fitted print with the strip's corrections: the
// photograph is corrected, the paper around it is printed white.
TEST_F(Program, StripCorrectionsLeaveThePaperAroundAZoomedOutOrFittedPrintWhite) {
  const QString channel = UniqueChannel("wm");
  WriteChannelSetup(folder.Path("KNL/" + channel + ".cfg"), "RaveltPDF", 1020, 1520);
  const QColor warm(200, 90, 60), cool(60, 170, 110);
  printjob::TPrintJob zoomedOut =
      PackageJob(channel, MakePhoto(folder.Path("a.png"), 600, 400, warm, cool), "basla");
  zoomedOut.zoom = zoomedOut.printersagsol = zoomedOut.printeraltust = "2";
  zoomedOut.renkK = "-5";
  // 4 : 3 in the 3 : 2 panel, shown whole: white left and right of it.
  printjob::TPrintJob fitted =
      PackageJob(channel, MakePhoto(folder.Path("b.png"), 600, 450, warm, cool), "bitis");
  fitted.zoom = fitted.printersagsol = fitted.printeraltust = platform::FloatToStr(1.125);
  fitted.renkR = 20;
  fitted.renkL = platform::FloatToStr(1.3);
  folder.Append(zoomedOut);
  folder.Append(fitted);
  Start();
  const QStringList pdfs = WaitForPdfs(channel, 1);
  ASSERT_EQ(pdfs.size(), 1);
  ASSERT_EQ(ReadPdfInfo(pdfs[0]).pages, 2);
  // The print lies turned on the 1204 x 1794 page, its right edge at the top.
  struct Page {
    const char* what;
    std::vector<QPoint> paper;
    QPoint photograph;
    QColor corrected;
  };
  const Page pages[] = {
      // (60, 170, 110) at contrast -5 is (75, 161, 114); the lightness step
      // lifts it a little.
      {"zoomed out, contrast -5",
       {{20, 20}, {1180, 20}, {20, 1770}, {600, 200}},
       {600, 700},
       QColor(77, 164, 116)},
      // Cyan 20 takes red to 40; gamma 1.3 then gives (61, 187, 134).
      {"fitted, cyan 20, gamma 1.3",
       {{600, 40}, {600, 1750}, {20, 40}},
       {600, 300},
       QColor(62, 191, 137)},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(pages[i].what);
    const QImage page = RenderPage(pdfs[0], i + 1, folder.Path());
    ASSERT_FALSE(page.isNull());
    for (const QPoint& at : pages[i].paper)
      EXPECT_EQ(page.pixelColor(at), kWhite) << at.x() << "," << at.y();
    EXPECT_TRUE(Near(page.pixelColor(pages[i].photograph), pages[i].corrected, 3))
        << page.pixelColor(pages[i].photograph).name().toStdString();
  }
}

TEST_F(Program, SheetAndBiometricRunsAndABatchAcrossTicks) {
  const QString sheet = UniqueChannel("sh"), bio = UniqueChannel("bi"), pk = UniqueChannel("bt");
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  for (int i = 0; i < 5; ++i)
    folder.Append(SheetJob(sheet, photo, i == 0 ? "basla" : i == 4 ? "bitis" : "2", 1));
  const QString temp = MakePhoto(folder.Path("TEMP/12345.jpg"), 500, 350, kRed, kGreen);
  printjob::TPrintJob b = PackageJob(bio, temp, "basla-bitir");
  b.biometrik = true;
  folder.Append(b);
  folder.Append(PackageJob(pk, photo, "basla"));
  folder.Append(PackageJob(pk, photo, "2"));
  Start();
  ASSERT_EQ(WaitForPdfs(sheet, 1).size(), 1);
  ASSERT_EQ(WaitForPdfs(bio, 1).size(), 1);
  EXPECT_EQ(ReadPdfInfo(WaitForPdfs(sheet, 1)[0]).pages, 1);
  EXPECT_FALSE(QFile::exists(temp));
  // The third row of the batch comes a tick later and closes its document.
  QThread::msleep(4000);
  folder.Append(PackageJob(pk, photo, "bitis"));
  const QStringList batch = WaitForPdfs(pk, 1);
  ASSERT_EQ(batch.size(), 1);
  EXPECT_EQ(ReadPdfInfo(batch[0]).pages, 3);
  EXPECT_TRUE(WaitForEmptyQueue());
}

TEST_F(Program, TwoCopiesOfATwoByTwoPackageInADocumentThatATerminateRowEnds) {
  const QString channel = UniqueChannel("tr");
  WriteChannelSetup(folder.Path("KNL/" + channel + ".cfg"), "RaveltPDF", 2100, 3100);
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  printjob::TPrintJob job = PackageJob(channel, photo, "basla");
  job.layout.rulo = 310;
  job.layout.kesimboyu = 210;
  job.layout.stepX = job.layout.stepY = 2;
  job.baskiadet = 2;
  folder.Append(job);
  Start();
  ASSERT_TRUE(WaitForEmptyQueue());
  QThread::msleep(1500);
  EXPECT_TRUE(WaitForPdfs(channel, 1, 2).isEmpty());  // the document waits for its batch
  printjob::TPrintJob terminate;
  terminate.yataykesik = "sonlandır";
  folder.Append(terminate);
  const QStringList pdfs = WaitForPdfs(channel, 1);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_EQ(ReadPdfInfo(pdfs[0]).pages, 2);
  const QImage page = RenderPage(pdfs[0], 2, folder.Path());
  ASSERT_FALSE(page.isNull());
  // The page of 2478 x 3658 is centred on paper of 2480 x 3661: four cells.
  for (QPoint corner : {QPoint(1, 1), QPoint(1205, 1), QPoint(1, 1795), QPoint(1205, 1795)}) {
    EXPECT_TRUE(Near(page.pixelColor(corner + QPoint(20, 20)), kGreen, 40));
    EXPECT_TRUE(Near(page.pixelColor(corner + QPoint(20, 1700)), kRed, 40));
  }
  EXPECT_TRUE(folder.Queue().empty());
}

TEST_F(Program, SecondServerEndsAndAStaleEndpointDoesNotBlockAStart) {
  // A socket file left behind by a crashed server.
  ASSERT_TRUE(testsupport::LeaveSocket(platform::PrintServerEndpoint(folder.Path())));
  QProcess* first = Start();
  QThread::msleep(1500);
  EXPECT_EQ(first->state(), QProcess::Running);
  QProcess* second = Start();
  EXPECT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(Program, EachChannelPrintsOnThePrinterOfItsSetupFile) {
  const QString a = UniqueChannel("qa"), b = UniqueChannel("qb");
  WriteChannelSetup(folder.Path("KNL/" + a + ".cfg"), "RaveltPDF", 1020, 1520);
  WriteChannelSetup(folder.Path("KNL/" + b + ".cfg"), "RaveltPDF-Roll", 1020, 1520);
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(PackageJob(a, photo, "basla-bitir"));
  folder.Append(PackageJob(b, photo, "basla-bitir"));
  folder.Append(PackageJob(a, photo, "basla-bitir"));
  Start();
  const QStringList onA = WaitForPdfs(a, 2), onB = WaitForPdfs(b, 1);
  ASSERT_EQ(onA.size(), 2);
  ASSERT_EQ(onB.size(), 1);
  EXPECT_EQ(QueueOf(onA[0]), "RaveltPDF");
  EXPECT_EQ(QueueOf(onA[1]), "RaveltPDF");
  EXPECT_EQ(QueueOf(onB[0]), "RaveltPDF-Roll");
}

// Reads the server's standard error until it holds text or time runs out.
QString WaitForStderr(QProcess* p, const QString& text, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  QString err;
  while (t.elapsed() < ms && !err.contains(text)) {
    p->waitForReadyRead(500);
    err += QString::fromUtf8(p->readAllStandardError());
  }
  return err;
}

TEST_F(Program, FailingJobIsReportedOnStandardErrorAndStaysQueued) {
  const QString channel = UniqueChannel("er");
  folder.Append(PackageJob(channel, folder.Path("gone.jpg"), "basla-bitir"));
  QProcess* p = Start();
  const QString err = WaitForStderr(p, "gone.jpg");
  EXPECT_TRUE(err.contains("raveltK35 error:")) << err.toStdString();
  EXPECT_TRUE(err.contains("gone.jpg"));
  EXPECT_EQ(p->state(), QProcess::Running);
  EXPECT_EQ(folder.Queue().size(), 1u);
}

TEST_F(Program, ShortSetupFileKeepsTheJobQueued) {
  const QString channel = UniqueChannel("sf");
  QFile cfg(folder.Path("KNL/" + channel + ".cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
  cfg.write(QByteArray(100, 'x'));
  cfg.close();
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(PackageJob(channel, photo, "basla-bitir"));
  QProcess* p = Start();
  const QString err = WaitForStderr(p, "raveltK35 error:");
  EXPECT_TRUE(err.contains(".cfg")) << err.toStdString();
  EXPECT_EQ(p->state(), QProcess::Running);
  EXPECT_EQ(folder.Queue().size(), 1u);
}

// A missing data.mdb, an empty one and one without the system's tables: the
// error is reported, the program ends and the file is left as it was.
TEST_F(Program, MissingOrForeignDatabaseIsReportedAndTheProgramEnds) {
  struct Case {
    const char* what;
    QByteArray bytes;  // the file's content; null: no file
  };
  QFile made(folder.DatabasePath());
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  QByteArray foreign = made.readAll();
  made.close();
  foreign.replace("baskilistesi", "baskilistes_");  // the queue table under another name
  const Case cases[] = {{"missing", QByteArray()}, {"empty", QByteArray("")}, {"foreign", foreign}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(folder.DatabasePath());
    if (!c.bytes.isNull()) {
      QFile f(folder.DatabasePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    QProcess* p = Start();
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_NE(p->exitCode(), 0);
    const QString err = QString::fromUtf8(p->readAllStandardError());
    EXPECT_TRUE(err.contains("data.mdb")) << err.toStdString();
    QFile left(folder.DatabasePath());
    EXPECT_EQ(left.exists(), !c.bytes.isNull());
    if (left.open(QIODevice::ReadOnly)) {
      EXPECT_EQ(left.readAll(), c.bytes);
    }
    EXPECT_FALSE(QFile::exists(folder.DatabasePath() + "-wal"));
  }
}

// The pages of a channel's PDF files once count of them are there (or time
// runs out), and again a few seconds later: a page printed twice would show.
int SettledPages(const QString& channel, int count) {
  const auto pages = [&] {
    int n = 0;
    for (const QString& pdf : testsupport::WaitForPdfs(channel, 1, 5)) n += ReadPdfInfo(pdf).pages;
    return n;
  };
  QElapsedTimer w;
  w.start();
  while (w.elapsed() < 60000 && pages() < count) QThread::msleep(500);
  QThread::msleep(4000);
  return pages();
}

TEST_F(Program, KillDuringABatchThenRestartPrintsEveryCopyOnce) {
  const QString channel = UniqueChannel("kl");
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  for (int i = 0; i < 4; ++i) {
    printjob::TPrintJob job = PackageJob(channel, photo, i ? "3" : "basla");
    job.baskiadet = 2;
    folder.Append(job);
  }
  QProcess* p = Start();
  // Kill once the first jobs are gone from the queue, the batch still open.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30000 && folder.Queue().size() > 2) QThread::msleep(50);
  p->kill();
  p->waitForFinished(5000);
  ASSERT_LT(folder.Queue().size(), 4u);
  Start();
  printjob::TPrintJob last = PackageJob(channel, photo, "bitis");
  last.baskiadet = 2;
  folder.Append(last);
  ASSERT_TRUE(WaitForEmptyQueue());
  // The recovered document and the new one hold every copy, once.
  EXPECT_EQ(SettledPages(channel, 10), 10);
}

// Another program holds the write lock on data.mdb while the server prints:
// the printed job counts as printed, and prints once.
TEST_F(Program, AJobPrintedWhileTheDatabaseIsLockedPrintsOnce) {
  const QString channel = UniqueChannel("lk");
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  QProcess* p = Start();
  QThread::msleep(1500);  // the server is up and idle
  printjob::TPrintJob job = PackageJob(channel, photo, "basla-bitir");
  job.baskiadet = 2;
  folder.Append(job);
  {
    db::Connection other;
    other.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
    other.Open();
    db::Transaction lock(other);
    // Held across the print, the first deletion's wait and several ticks.
    QThread::msleep(14000);
  }
  ASSERT_TRUE(WaitForEmptyQueue());
  EXPECT_EQ(SettledPages(channel, 2), 2);
  const QString err = WaitForStderr(p, "(everything said so far)", 2000);
  EXPECT_EQ(err.count("şu anda değiştirilemiyor"), 1) << err.toStdString();
}

// The scheduler goes away after the server started and comes back: the
// documents printed meanwhile are kept, then sent in their order, without
// a restart. The server reaches the scheduler through a link that the test
// removes and lays again.
TEST_F(Program, DocumentsKeptWhileTheSchedulerIsDownGoOutInOrderWhenItIsBack) {
  const QString link = folder.Path("tmp/cups.sock");
  ASSERT_TRUE(QFile::link(QString::fromUtf8(cupsServer()), link));
  const QString first = UniqueChannel("up"), a = UniqueChannel("da"), b = UniqueChannel("db");
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, kRed, kGreen);
  folder.Append(PackageJob(first, photo, "basla-bitir"));
  QProcess* p = Start(link);
  ASSERT_EQ(WaitForPdfs(first, 1).size(), 1);

  ASSERT_TRUE(QFile::remove(link));
  folder.Append(PackageJob(a, photo, "basla-bitir"));
  folder.Append(PackageJob(b, photo, "basla-bitir"));
  ASSERT_TRUE(WaitForEmptyQueue());  // their pages are safe in the spool
  EXPECT_TRUE(WaitForStderr(p, "saklanıyor").contains("saklanıyor"));
  QThread::msleep(4000);
  EXPECT_TRUE(WaitForPdfs(a, 1, 1).isEmpty());

  ASSERT_TRUE(QFile::link(QString::fromUtf8(cupsServer()), link));
  const QStringList onA = WaitForPdfs(a, 1), onB = WaitForPdfs(b, 1);
  ASSERT_EQ(onA.size(), 1);
  ASSERT_EQ(onB.size(), 1);
  const auto job = [](const QString& pdf) {
    return QRegularExpression(R"(job_(\d+)\.pdf$)").match(pdf).captured(1).toInt();
  };
  EXPECT_LT(job(onA[0]), job(onB[0]));
  EXPECT_EQ(SettledPages(a, 1), 1);
  EXPECT_EQ(SettledPages(b, 1), 1);
  EXPECT_TRUE(QDir(folder.Path("spool")).entryList({"*.spool"}).isEmpty());
}

}  // namespace
}  // namespace server::test
