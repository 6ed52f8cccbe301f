// Starting the print queue server before photographs are sent: the built
// raveltK35 in a temporary program folder, its endpoint kept in the folder's
// own temporary directory so that no other server of the machine answers.
#include "station/printserverlauncher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "db/schema.h"
#include "platform/dialogs.h"
#include "platform/printserverendpoint.h"
#include "stationwindows.h"

namespace {

bool AnswersWithin(int ms) {
  return stationtest::Eventually([] { return platform::PrintServerAnswers(200); }, ms);
}

class PrintServerLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("tmp");
    QDir(folder.path()).mkpath("img");
    ASSERT_TRUE(db::CreateDatabase(Path("data.mdb")));
    previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", Path("tmp").toLocal8Bit());
  }
  void TearDown() override {
    for (qint64 pid : started) ::kill(pid_t(pid), SIGKILL);
    qputenv("TMPDIR", previousTmp);
    qunsetenv("XDG_RUNTIME_DIR");
  }
  QString Path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }
  void CopyServer() {
    const QString built = QDir(qEnvironmentVariable("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    ASSERT_TRUE(QFile::copy(built, Path("raveltK35"))) << built.toStdString();
  }

  QTemporaryDir folder;
  QByteArray previousTmp;
  std::vector<qint64> started;
  platform::ScriptedDialogs dialogs;
};

TEST_F(PrintServerLauncher, StartsTheServerOnceAndNotASecondWhileItRuns) {
  CopyServer();
  ASSERT_FALSE(platform::PrintServerAnswers(200));
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  ASSERT_TRUE(AnswersWithin(15000));
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);
  EXPECT_TRUE(platform::PrintServerAnswers(200));
}

TEST_F(PrintServerLauncher, AStaleEndpointDoesNotCountAsARunningServer) {
  CopyServer();
  QFile stale(platform::PrintServerEndpoint());  // left by a crashed server
  ASSERT_TRUE(stale.fileName().startsWith(Path("tmp/")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  EXPECT_TRUE(AnswersWithin(15000));
}

// The endpoint is the user's own: in the session's runtime folder, found by
// the station there; an endpoint of another user under the name that all
// users once shared, which this user cannot remove, is not in the way.
TEST_F(PrintServerLauncher, TheEndpointIsTheUsersOwn) {
  CopyServer();
  ASSERT_TRUE(QDir(folder.path()).mkpath("tmp/raveltK35"));  // stands for one not ours to remove
  ASSERT_TRUE(QDir(folder.path()).mkpath("run"));
  EXPECT_EQ(platform::PrintServerEndpoint(), Path("tmp/raveltK35-%1").arg(::getuid()));
  qputenv("XDG_RUNTIME_DIR", Path("run").toLocal8Bit());
  EXPECT_EQ(platform::PrintServerEndpoint(), Path("run/raveltK35"));
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  ASSERT_TRUE(AnswersWithin(15000));
  EXPECT_TRUE(QFileInfo::exists(Path("run/raveltK35")));
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);  // found: no second server
}

TEST_F(PrintServerLauncher, AMissingServerProgramIsNotReported) {
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_FALSE(platform::PrintServerAnswers(200));
}

}  // namespace
