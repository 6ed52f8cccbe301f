// A job of many copies on the real printer object: its copies cost the
// spool's disk next to nothing, and a page that would leave the disk less
// than its reserve is refused with the job kept in the queue.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/printer/printer.h"
#include "server/channelprinter.h"
#include "serverfixture.h"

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
  EXPECT_TRUE(error.contains("a.png") && error.contains("There is no room for another page in") &&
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
              "pages [0-9]{4,}, bytes [0-9]{7,8}, queued 1 copies 100000: Print job .*a.png: "
              "There is no room for another page");
}

}  // namespace
}  // namespace server::test
