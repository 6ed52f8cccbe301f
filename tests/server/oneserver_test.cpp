// One print server per program folder: the built raveltK35 started in a
// temporary program folder several at the same instant, in different
// environments, beside things of another user at its endpoint and lock, and
// after a kill -9.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstring>
#include <functional>

#include "db/schema.h"
#include "platform/printserverendpoint.h"
#include "serverfixture.h"
#include "tests/support/serverrun.h"
#include "tests/support/starttogether.h"

namespace server::test {
namespace {

constexpr uid_t kNobody = 65534;

class OneServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasPrintEnvironment())
      GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER (scripts/test)";
    for (const char* sub : {"tmp", "tmp2", "run"}) ASSERT_TRUE(QDir(folder.Path()).mkpath(sub));
    ::chmod(QFile::encodeName(folder.Path("run")).constData(), 0700);
    CopyProgram(folder.Path());
  }
  void TearDown() override {
    for (const auto& p : servers) {
      p->kill();
      p->waitForFinished(5000);
    }
    for (pid_t child : children) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }

  static void CopyProgram(const QString& to) {
    const QString built = QDir(qEnvironmentVariable("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    ASSERT_TRUE(QFile::copy(built, QDir(to).filePath("raveltK35"))) << built.toStdString();
  }

  // Off screen, with a temporary folder of its own, and with or without the
  // session's runtime folder.
  QProcessEnvironment Environment(bool runtime, const char* tmp = "tmp") const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("TMPDIR", folder.Path(tmp));
    if (runtime)
      e.insert("XDG_RUNTIME_DIR", folder.Path("run"));
    else
      e.remove("XDG_RUNTIME_DIR");
    return e;
  }

  std::vector<QProcess*> StartTogether(const std::vector<QProcessEnvironment>& environments,
                                       const QString& in = {}) {
    const QString dir = in.isEmpty() ? folder.Path() : in;
    std::vector<QProcess*> started;
    for (auto& p : testsupport::StartTogether(QDir(dir).filePath("raveltK35"), environments,
                                              folder.Path("tmp/gate"))) {
      started.push_back(p.get());
      servers.push_back(std::move(p));
    }
    EXPECT_EQ(started.size(), environments.size());
    return started;
  }
  QProcess* Start(bool runtime = false) { return StartTogether({Environment(runtime)}).at(0); }

  // The processes still running once no more than one runs, or ms passed.
  static std::vector<QProcess*> Running(const std::vector<QProcess*>& processes, int ms) {
    QElapsedTimer t;
    t.start();
    std::vector<QProcess*> running;
    do {
      running.clear();
      for (QProcess* p : processes)
        if (!p->waitForFinished(20) && p->state() == QProcess::Running) running.push_back(p);
    } while (running.size() > 1 && t.elapsed() < ms);
    return running;
  }

  // What the server wrote on standard error so far.
  static std::string Said(QProcess* p) { return p->readAllStandardError().toStdString(); }

  bool AnswersWithin(int ms, const QString& in = {}) const {
    const QString dir = in.isEmpty() ? folder.Path() : in;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (platform::PrintServerAnswers(dir, 200)) return true;
      QThread::msleep(100);
    }
    return false;
  }

  // A process of another user: prepare runs as root after the fork, then the
  // process becomes nobody, runs then and waits until it is killed. Both may
  // only make system calls.
  void AsNobody(const std::function<void()>& prepare, const std::function<void()>& then) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      prepare();
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
      then();
      for (;;) ::pause();
    }
    children.push_back(child);
  }

  ServerFolder folder;
  std::vector<std::unique_ptr<QProcess>> servers;
  std::vector<pid_t> children;
};

// Servers started at the same instant on one folder leave exactly one
// running; the others end quietly. Each round's server is then killed, so
// every start after the first also finds a killed server's socket and lock.
TEST_F(OneServer, ServersStartedTogetherLeaveExactlyOneRunning) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto started =
        StartTogether({Environment(false), Environment(false), Environment(false)});
    ASSERT_EQ(started.size(), 3u);
    std::vector<QProcess*> running = Running(started, 15000);
    QThread::msleep(300);
    running = Running(started, 0);
    ASSERT_EQ(running.size(), 1u);
    for (QProcess* p : started) {
      if (p == running[0]) continue;
      EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p->exitCode(), 0);
      EXPECT_EQ(Said(p).find("raveltK35 error"), std::string::npos);
    }
    EXPECT_TRUE(AnswersWithin(5000));
    running[0]->kill();
    running[0]->waitForFinished(5000);
  }
}

// The folder's server is one whatever the environment of its start, and the
// station's check finds it from either environment.
TEST_F(OneServer, OneServerWithAndWithoutTheSessionsRuntimeFolder) {
  for (const bool runtimeFirst : {true, false}) {
    SCOPED_TRACE(runtimeFirst);
    QProcess* first = Start(runtimeFirst);
    ASSERT_TRUE(AnswersWithin(15000));
    QProcess* second = StartTogether({Environment(!runtimeFirst, "tmp2")}).at(0);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    qputenv("XDG_RUNTIME_DIR", folder.Path("run").toLocal8Bit());
    EXPECT_TRUE(platform::PrintServerAnswers(folder.Path(), 500));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(platform::PrintServerAnswers(folder.Path(), 500));
    first->kill();
    first->waitForFinished(5000);
  }
}

// Something of another user at the endpoint or on the lock never silences
// the server: it takes a safe endpoint, or says why and ends with a failure.
TEST_F(OneServer, AnotherUsersThingsAtTheEndpointOrTheLock) {
  const QString endpoint = platform::PrintServerEndpoint(folder.Path());
  const QString lockFile = platform::PrintServerLockFile(folder.Path());
  ASSERT_TRUE(endpoint.startsWith(folder.Path() + "/"));
  const QByteArray endpointName = QFile::encodeName(endpoint);
  const QByteArray lockName = QFile::encodeName(lockFile);
  const sockaddr_un address = testsupport::SocketAddress(endpoint);
  struct Case {
    const char* what;
    std::function<void()> place;
    const char* error;  // empty: the server runs
  };
  const std::vector<Case> cases = {
      {"a program of another user listening at the endpoint",
       [&] {
         AsNobody(
             [&] {
               const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
               if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                   ::chown(endpointName.constData(), kNobody, kNobody) != 0)
                 ::_exit(1);
               ::dup2(s, 100);
             },
             [] { ::listen(100, 5); });
         QElapsedTimer t;
         t.start();
         while (t.elapsed() < 5000 && !QFileInfo::exists(endpoint)) QThread::msleep(20);
         QThread::msleep(200);
         EXPECT_FALSE(platform::PrintServerAnswers(folder.Path(), 500));  // not our server
       },
       ""},
      {"a socket another user left at the endpoint",
       [&] {
         ASSERT_TRUE(testsupport::LeaveSocket(endpoint));
         ASSERT_EQ(::chown(endpointName.constData(), kNobody, kNobody), 0);
       },
       ""},
      {"a file of another user at the endpoint",
       [&] {
         QFile f(endpoint);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.close();
         ASSERT_EQ(::chown(endpointName.constData(), kNobody, kNobody), 0);
       },
       "bağlantı noktasının yerinde duruyor"},
      {"a program of another user holding the lock",
       [&] {
         AsNobody(
             [&] {
               const int fd = ::open(lockName.constData(), O_RDONLY | O_CREAT, 0644);
               if (fd < 0 || ::fchown(fd, kNobody, kNobody) != 0 || ::flock(fd, LOCK_EX) != 0)
                 ::_exit(1);
             },
             [] {});
         QElapsedTimer t;
         t.start();
         while (t.elapsed() < 5000 && !QFileInfo::exists(lockFile)) QThread::msleep(20);
         QThread::msleep(200);
       },
       "başka bir programın elinde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.place();
    QProcess* server = Start();
    if (*c.error == 0) {
      EXPECT_TRUE(AnswersWithin(15000));
      EXPECT_EQ(server->state(), QProcess::Running);
    } else {
      ASSERT_TRUE(server->waitForFinished(30000));
      EXPECT_NE(server->exitCode(), 0);
      const std::string said = Said(server);
      EXPECT_NE(said.find("raveltK35 error: raveltK35 başlatılamıyor:"), std::string::npos) << said;
      EXPECT_NE(said.find(c.error), std::string::npos) << said;
    }
    server->kill();
    server->waitForFinished(5000);
    TearDown();
    children.clear();
    QFile::remove(endpoint);
    QFile::remove(lockFile);
  }
}

// A kill -9 leaves the lock file and the socket behind; neither stops the
// next start. A folder whose path is too long for a socket address has its
// server all the same.
TEST_F(OneServer, AKilledServerOrALongFolderPathDoesNotStopAStart) {
  QString deep = folder.Path();
  while (QFile::encodeName(deep).size() < 120) deep += "/uzun-klasör-adı";
  ASSERT_TRUE(QDir().mkpath(deep));
  ASSERT_TRUE(db::CreateDatabase(QDir(deep).filePath("data.mdb")));
  CopyProgram(deep);
  for (const QString& dir : {folder.Path(), deep}) {
    SCOPED_TRACE(dir.toStdString());
    QProcess* first = StartTogether({Environment(false)}, dir).at(0);
    ASSERT_TRUE(AnswersWithin(15000, dir)) << Said(first);
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(platform::PrintServerLockFile(dir)));
    EXPECT_TRUE(QFileInfo::exists(platform::PrintServerEndpoint(dir)));
    EXPECT_FALSE(platform::PrintServerAnswers(dir, 200));
    QProcess* next = StartTogether({Environment(false)}, dir).at(0);
    EXPECT_TRUE(AnswersWithin(15000, dir));
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(Said(next).find("raveltK35 error"), std::string::npos);
  }
}

}  // namespace
}  // namespace server::test
