// The spool's disk on the real printer object: a job's copies cost it next
// to nothing; a page that would leave it less than its reserve is refused
// with the job kept in the queue and nothing of the page left behind; a
// document whose pages fill it is sent so that the batch goes on in a new
// one; a small disk of a test's own shows what a studio's small disk does.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/printer/printer.h"
#include "server/channelprinter.h"
#include "serverfixture.h"
#include "tests/printer/printed_pdf.h"
#include "tests/support/serverrun.h"
#include "tests/support/smalldisk.h"

namespace server::test {
namespace {

// The server on folder with the program's printer object (not a fake),
// spooling into spool and keeping reserve bytes of its disk free.
struct RealPrinterServer {
  RealPrinterServer(ServerFolder& folder, const QString& spool, qint64 reserve) {
    printer.SetSpoolFolder(spool);
    printer.SetSpoolReserve(reserve);
    platform::SetPrinterObject(&printer);
    channel = std::make_unique<ChannelPrinter>(nullptr);
    connection.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
    connection.Open();
    server = std::make_unique<PrintServer>(connection, *channel, window, folder.Path());
  }
  ~RealPrinterServer() {
    server.reset();
    platform::SetPrinterObject(nullptr);
  }
  platform::TPrinter printer;
  std::unique_ptr<ChannelPrinter> channel;
  db::Connection connection;
  FakeWindow window;
  std::unique_ptr<PrintServer> server;
};

qint64 FolderBytes(const QString& path) {
  qint64 bytes = 0;
  for (const QFileInfo& f : QDir(path).entryInfoList(QDir::Files)) bytes += f.size();
  return bytes;
}

TEST(SpoolRoom, APageThatWouldEatTheReserveIsRefusedAndTheJobStays) {
  ServerFolder folder;
  const QString spool = folder.Path("spool");
  QDir().mkpath(spool);
  const qint64 free = QStorageInfo(spool).bytesAvailable();
  RealPrinterServer s(folder, spool, free + (1LL << 30));  // a disk that looks full
  printjob::TPrintJob job =
      PackageJob("K", MakePhoto(folder.Path("a.png"), 600, 400, Qt::red, Qt::green), "basla-bitir");
  job.baskiadet = 100000;
  folder.Append(job);
  s.server->Timer1Timer();
  ASSERT_EQ(s.window.errors.size(), 1);
  const QString& error = s.window.errors[0];
  EXPECT_TRUE(error.contains("a.png") && error.contains("klasöründe bir sayfa için daha yer yok") &&
              error.contains(QDir::toNativeSeparators(spool)))
      << error.toStdString();
  EXPECT_EQ(folder.Queue().size(), 1u);
  EXPECT_EQ(folder.Queue()[0].baskiadet, 100000);
  EXPECT_LT(FolderBytes(spool), 1 << 20);  // no page was written
}

// In the child: the spool on a disk of 24 MB of its own (a mount namespace
// of the process), the job of 100000 copies; reports what came of it.
[[noreturn]] void HundredThousandCopiesOnASmallDisk(ServerFolder& folder) {
  const QString spool = folder.Path("spool");
  QDir().mkpath(spool);
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", QFile::encodeName(spool).constData(), "tmpfs", 0, "size=24m") != 0) {
    std::fprintf(stderr, "no disk of its own\n");
    std::exit(0);
  }
  RealPrinterServer s(folder, spool, 1 << 20);
  printjob::TPrintJob job =
      PackageJob("K", MakePhoto(folder.Path("a.png"), 600, 400, Qt::red, Qt::green), "basla");
  job.baskiadet = 100000;
  folder.Append(job);
  s.server->Timer1Timer();
  const QStringList files = QDir(spool).entryList({"*.spool"});
  QFile in(QDir(spool).filePath(files.value(0)));
  platform::SpoolState state;
  const bool read = in.open(QIODevice::ReadOnly) && platform::ReadSpoolState(in, state);
  std::fprintf(stderr, "pages %lld, bytes %lld, queued %d copies %d: %s\n",
               read ? qint64(state.pages.size()) : -1LL, FolderBytes(spool),
               int(folder.Queue().size()), folder.Queue().empty() ? 0 : folder.Queue()[0].baskiadet,
               s.window.errors.join(" | ").toUtf8().constData());
  std::exit(0);
}

// Thousands of copies fit where one page's pixels would fit a few times,
// and the run stops with a clear message before the disk is full.
TEST(SpoolRoom, HundredThousandCopiesOnASmallDiskAreRefusedOnlyWhenTheDiskIsFull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (std::system("unshare --mount true 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace here for a disk of the test's own";
  ServerFolder folder;
  EXPECT_EXIT(HundredThousandCopiesOnASmallDisk(folder), ::testing::ExitedWithCode(0),
              "pages [0-9]{4,}, bytes [0-9]{7,8}, queued 1 copies 100000: Baskı işi .*a.png: "
              ".*spool klasöründe bir sayfa için daha yer yok");
}

constexpr qint64 kMB = 1 << 20;

// The spool folder of a program folder on a small disk of its own.
struct SmallSpool {
  SmallSpool(ServerFolder& folder, int megabytes)
      : path(folder.Path("spool")), disk(path, megabytes) {}
  QString path;
  testsupport::SmallDisk disk;
};

// The colour of a plain photograph of that colour.
QString Plain(ServerFolder& folder, const QString& name, QColor c) {
  return MakePhoto(folder.Path(name + ".png"), 600, 400, c, c);
}

// What the channel's printed documents show, oldest first: for each page,
// the index of the colour in colours nearest to the page's middle.
std::vector<int> PrintedColours(const QString& channel, int documents,
                                const std::vector<QColor>& colours) {
  QStringList pdfs = testsupport::WaitForPdfs(channel, documents);
  const auto job = [](const QString& pdf) {
    return QRegularExpression(R"(job_(\d+)\.pdf$)").match(pdf).captured(1).toInt();
  };
  std::sort(pdfs.begin(), pdfs.end(),
            [&](const QString& a, const QString& b) { return job(a) < job(b); });
  std::vector<int> pages;
  for (const QString& pdf : pdfs)
    for (int p = 1; p <= testsupport::ReadPdfInfo(pdf).pages; ++p) {
      const QImage page = printtest::RenderPage(pdf, p, 20);
      const QColor c = page.pixelColor(page.width() / 2, page.height() / 2);
      int best = -1, distance = 1 << 30;
      for (int i = 0; i < int(colours.size()); ++i) {
        const int d = std::abs(c.red() - colours[i].red()) +
                      std::abs(c.green() - colours[i].green()) +
                      std::abs(c.blue() - colours[i].blue());
        if (d < distance) distance = d, best = i;
      }
      pages.push_back(best);
    }
  return pages;
}

// The one message of a disk too full: it names the spool folder and the
// room to free.
void ExpectAskedToFreeRoom(const FakeWindow& window, const QString& spool) {
  ASSERT_EQ(window.errors.size(), 1);
  const QString& e = window.errors[0];
  EXPECT_TRUE(
      e.contains(QDir::toNativeSeparators(spool) + " klasöründe bir sayfa için daha yer yok") &&
      e.contains("yer açın"))
      << e.toStdString();
}

// One tick on a disk that leaves free bytes: the operator is asked for
// room and the queue stays as it was, every copy in it; then one tick with
// the room back, which prints the queue.
void RefusedThenPrinted(RealPrinterServer& s, SmallSpool& spool, ServerFolder& folder,
                        qint64 free) {
  const std::vector<printjob::TPrintJob> queued = folder.Queue();
  spool.disk.LeaveFree(free);
  s.server->Timer1Timer();
  ExpectAskedToFreeRoom(s.window, spool.path);
  const std::vector<printjob::TPrintJob> after = folder.Queue();
  ASSERT_EQ(after.size(), queued.size());
  for (size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(after[i].baskiadet, queued[i].baskiadet);

  spool.disk.Unballast();
  s.server->Timer1Timer();
  EXPECT_EQ(s.window.errors.size(), 1);
  EXPECT_TRUE(folder.Queue().empty());
}

#define REQUIRE_SMALL_SPOOL(spool)                                                      \
  if (!testsupport::HasPrintEnvironment()) GTEST_SKIP() << "needs the cups-pdf queues"; \
  if (!(spool).disk.Mounted()) GTEST_SKIP() << (spool).disk.Why().toStdString()

// A page refused for room leaves nothing in the document: its row prints
// once, when there is room, and the batch's next row after it.
TEST(SpoolRoom, ARefusedPageLeavesNothingBehindAndItsRowPrintsOnceLater) {
  ServerFolder folder;
  SmallSpool spool(folder, 64);
  REQUIRE_SMALL_SPOOL(spool);
  RealPrinterServer s(folder, spool.path, 16 * kMB);
  const QString channel = printtest::UniqueTitle("refused");
  folder.Append(PackageJob(channel, Plain(folder, "red", Qt::red), "basla"));
  folder.Append(PackageJob(channel, Plain(folder, "green", Qt::green), "bitis"));
  RefusedThenPrinted(s, spool, folder, 20 * kMB);  // a page needs about 36 MB
  EXPECT_EQ(PrintedColours(channel, 1, {Qt::red, Qt::green}), (std::vector<int>{0, 1}));
}

// A sheet refused for room uses up none of its copies: they print once,
// when there is room.
TEST(SpoolRoom, ARefusedSheetKeepsItsCopiesAndPrintsOnceLater) {
  ServerFolder folder;
  SmallSpool spool(folder, 64);
  REQUIRE_SMALL_SPOOL(spool);
  RealPrinterServer s(folder, spool.path, 16 * kMB);
  const QString channel = printtest::UniqueTitle("sheet");
  folder.Append(SheetJob(channel, Plain(folder, "red", Qt::red), "basla-bitir", 2));
  RefusedThenPrinted(s, spool, folder, 10 * kMB);  // a sheet needs about 26 MB
  const QStringList pdfs = testsupport::WaitForPdfs(channel, 1);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_EQ(testsupport::ReadPdfInfo(pdfs[0]).pages, 1);
}

// A batch of more pages than the disk holds, with the default reserve: the
// document is sent whenever its pages fill the disk, and the batch goes on
// in a new one, every page once and in order. Only a disk too full without
// any page of ours is the operator's to free.
TEST(SpoolRoom, ABatchLargerThanTheDiskPrintsWholeInOrderOnce) {
  ServerFolder folder;
  SmallSpool spool(folder, 56);  // four pages of 6.5 MB and the reserve
  REQUIRE_SMALL_SPOOL(spool);
  RealPrinterServer s(folder, spool.path, platform::TPrinter::kDefaultSpoolReserve);
  const QString channel = printtest::UniqueTitle("batch");
  std::vector<QColor> colours;
  for (int i = 0; i < 8; ++i) {
    colours.push_back(QColor::fromHsv(i * 45, 255, i % 2 ? 255 : 160));
    const QString marker = i == 0 ? "basla" : i == 7 ? "bitis" : QString::number(8 - i);
    folder.Append(PackageJob(channel, Plain(folder, QString::number(i), colours.back()), marker));
  }
  s.server->Timer1Timer();
  EXPECT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join("\n").toStdString();
  EXPECT_TRUE(folder.Queue().empty());
  EXPECT_TRUE(QDir(spool.path).entryList({"*.spool"}).isEmpty());
  const QStringList pdfs = testsupport::WaitForPdfs(channel, 2);
  EXPECT_GE(pdfs.size(), 2);
  EXPECT_EQ(PrintedColours(channel, int(pdfs.size()), colours),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  spool.disk.LeaveFree(20 * kMB);
  folder.Append(PackageJob(channel, Plain(folder, "last", Qt::red), "basla-bitir"));
  s.server->Timer1Timer();
  ExpectAskedToFreeRoom(s.window, spool.path);
  EXPECT_EQ(folder.Queue().size(), 1u);
}

// Documents that wait in the spool for the printer are ours, not the
// operator's to delete: the message says what they hold of the disk.
TEST(SpoolRoom, TheMessageSaysWhatTheDocumentsWaitingForThePrinterHold) {
  ServerFolder folder;
  SmallSpool spool(folder, 48);
  REQUIRE_SMALL_SPOOL(spool);
  platform::TPrinter printer;
  printer.SetSpoolFolder(spool.path);
  {
    platform::SpoolWriter kept(spool.path, {"RaveltPDF", "kept", 1020, 1520, {}});
    kept.AddPage({{printtest::DarkImage(1500, 1500, 300), 300, 300}});  // 6.4 MB
    kept.Close();
  }
  spool.disk.LeaveFree(20 * kMB);
  printer.BeginDoc();
  printer.DrawImage(printtest::DarkImage(1204, 1794, 300), 300, 300);
  try {
    printer.FlushPage();
    ADD_FAILURE() << "the page was not refused";
  } catch (const platform::SpoolRoomError& e) {
    EXPECT_TRUE(e.text.contains("Orada yazıcıyı bekleyen 1 belge bu diskin 6 MB kadarını tutuyor"))
        << e.text.toStdString();
  }
  // The open document is left to the disk, which goes with the test.
}

// The document is sent in the middle of a job's copies: the copies printed
// before the refusal do not print in it (the job's share is incomplete
// there) and come again in the new document, before the rest.
TEST(SpoolRoom, CopiesBeforeARefusalComeAgainInTheNewDocument) {
  ServerFolder folder;
  ServerUnderTest s(folder);
  const QString photo = MakePhoto(folder.Path("a.png"), 600, 400, Qt::red, Qt::green);
  folder.Append(PackageJob("K", photo, "basla"));
  printjob::TPrintJob three = PackageJob("K", photo, "bitis");
  three.baskiadet = 3;
  folder.Append(three);
  s.printer.refuseRoomAt = 3;  // the second copy of row 2
  s.Tick();
  EXPECT_TRUE(s.window.errors.isEmpty()) << s.window.errors.join("\n").toStdString();
  EXPECT_TRUE(folder.Queue().empty());
  ASSERT_EQ(s.printer.docs.size(), 2u);
  const auto& [sent, next] = std::tie(s.printer.docs[0], s.printer.docs[1]);
  EXPECT_TRUE(sent.ended && next.ended);
  ASSERT_EQ(sent.shares.size(), 2u);
  ASSERT_EQ(sent.completed.size(), 1u);  // row 1's share only
  EXPECT_EQ(sent.completed[0].first, QList<qint32>{sent.shares[0][0].share});
  ASSERT_EQ(next.shares.size(), 3u);
  for (int copy = 1; copy <= 3; ++copy) {
    EXPECT_EQ(next.shares[copy - 1][0].row, 2);
    EXPECT_EQ(next.shares[copy - 1][0].copy, copy);
  }
  ASSERT_EQ(next.completed.size(), 1u);
  EXPECT_EQ(next.completed[0].first, QList<qint32>{next.shares[0][0].share});
}

}  // namespace
}  // namespace server::test
