// Starting the print queue server before photographs are sent: the built
// raveltK35 in a temporary program folder, found by the endpoint of its
// folder.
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
#include "tests/support/starttogether.h"

namespace {

// Asks the folder's server again and again, allowing each check 200 ms, through
// stationtest::Eventually, until it answers or ms milliseconds have gone.
bool AnswersWithin(const QString& folder, int ms) {
  return stationtest::Eventually([&] { return platform::PrintServerAnswers(folder, 200); }, ms);
}

// Each test gets a fresh temporary program folder holding tmp, img and a new data.mdb. The server
// is not copied until a test asks for it. dialogs collects messages and errors so that tests can
// check them.
class PrintServerLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("tmp");
    QDir(folder.path()).mkpath("img");
    ASSERT_TRUE(db::CreateDatabase(Path("data.mdb")));
  }
  void TearDown() override {
    // Every pid a test pushes into started is killed here, so a server never outlives its
    // temporary folder; tests push a pid right after checking it is positive.
    for (qint64 pid : started) ::kill(pid_t(pid), SIGKILL);
  }
  QString Path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }
  static void CopyServer(const QString& to) {
    // The built server is taken from the folder named by RAVELT_PROGRAM_FOLDER and copied under
    // the same name.
    const QString built = QDir(qEnvironmentVariable("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    ASSERT_TRUE(QFile::copy(built, QDir(to).filePath("raveltK35"))) << built.toStdString();
  }
  void CopyServer() { CopyServer(folder.path()); }
  bool AnswersWithin(int ms) const { return ::AnswersWithin(folder.path(), ms); }
  bool Answers() const { return platform::PrintServerAnswers(folder.path(), 200); }

  QTemporaryDir folder;
  std::vector<qint64> started;
  platform::ScriptedDialogs dialogs;
};

TEST_F(PrintServerLauncher, StartsTheServerOnceAndNotASecondWhileItRuns) {
  CopyServer();
  ASSERT_FALSE(Answers());
  // A positive result is the pid of the newly started server process.
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  ASSERT_TRUE(AnswersWithin(15000));
  // While the folder's server answers, a second call starts nothing and returns 0.
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);
  EXPECT_TRUE(Answers());
}

// The socket of a killed server answers nothing: the server is started.
TEST_F(PrintServerLauncher, AKilledServersSocketDoesNotCountAsARunningServer) {
  CopyServer();
  ASSERT_TRUE(testsupport::LeaveSocket(platform::PrintServerEndpoint(folder.path())));
  EXPECT_FALSE(Answers());
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  EXPECT_TRUE(AnswersWithin(15000));
}

// The check finds the server of its own program folder, not another
// folder's; and the server answers every check, however many there were.
TEST_F(PrintServerLauncher, TheCheckFindsTheServerOfItsOwnFolderEveryTime) {
  QTemporaryDir other;
  // The second folder gets its own database, so its server can start there too.
  ASSERT_TRUE(db::CreateDatabase(QDir(other.path()).filePath("data.mdb")));
  CopyServer();
  CopyServer(other.path());
  const qint64 pid = EnsurePrintServerRunning(folder.path());
  ASSERT_GT(pid, 0);
  started.push_back(pid);
  ASSERT_TRUE(AnswersWithin(15000));
  EXPECT_FALSE(platform::PrintServerAnswers(other.path(), 200));
  const qint64 second = EnsurePrintServerRunning(other.path());
  ASSERT_GT(second, 0);
  started.push_back(second);
  EXPECT_TRUE(::AnswersWithin(other.path(), 15000));
  // Two hundred checks in a row must each get an answer within 200 ms.
  for (int check = 0; check < 200; ++check) ASSERT_TRUE(Answers()) << check;
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);
}

TEST_F(PrintServerLauncher, AMissingServerProgramIsNotReported) {
  // With no raveltK35 copied into the folder, the call returns 0 and leaves neither a message nor
  // an error in dialogs.
  EXPECT_EQ(EnsurePrintServerRunning(folder.path()), 0);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_FALSE(Answers());
}

}  // namespace
