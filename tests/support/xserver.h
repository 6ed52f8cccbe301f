#pragma once

// A real X server for the window tests that the off-screen platform cannot
// show: the X selection that a middle click pastes, a window manager that
// maximises a window in its own time. The test starts a private Xvfb on a
// free display (with openbox when asked) and runs itself again there, as a
// child process of the test program on the xcb platform.
//
//   TEST_F(Suite, Name) {
//     RUN_ON_X_SERVER(false);  // the rest of the body runs in the child
//     ...
//   }

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

// Set in the child that runs a test on the private X server.
inline constexpr char kOnXServer[] = "RAVELT_TEST_ON_X_SERVER";

inline bool OnXServer() { return !qgetenv(kOnXServer).isEmpty(); }

class XServer {
 public:
  // Xvfb with a screen of the given size, and openbox on it when asked.
  explicit XServer(bool windowManager, int width = 1600, int height = 1000) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      why_ = QStringLiteral("no Xvfb program (scripts/setup installs xvfb)");
      missing_ = true;
      return;
    }
    // Xvfb picks a free display itself and writes its number to standard output.
    xvfb_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer t;
    t.start();
    QByteArray number;
    while (!number.endsWith('\n') && t.elapsed() < 10000 && xvfb_.state() != QProcess::NotRunning) {
      xvfb_.waitForReadyRead(200);
      number += xvfb_.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
      why_ = QStringLiteral("Xvfb did not start: ") +
             QString::fromLocal8Bit(xvfb_.readAllStandardError());
      return;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (windowManager && !StartWindowManager()) return;
    ok_ = true;
  }

  ~XServer() {
    for (QProcess* p : {&wm_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  [[nodiscard]] bool Ok() const { return ok_; }
  // Not Ok because a program is not installed (rather than failing to start).
  [[nodiscard]] bool Missing() const { return missing_; }
  // Why the server could not be had.
  [[nodiscard]] const QString& Why() const { return why_; }
  [[nodiscard]] const QString& Display() const { return display_; }

  // The whole screen as a picture file (ImageMagick's import).
  bool Screenshot(const QString& path) const {
    QProcess import;
    import.setProcessEnvironment(Environment());
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), path});
    return import.waitForFinished(20000) && import.exitCode() == 0;
  }

  // The environment of a program on this server.
  [[nodiscard]] QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    return env;
  }

 private:
  // openbox says when it is up by running its start-up command.
  bool StartWindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      why_ = QStringLiteral("no openbox window manager (scripts/setup installs openbox)");
      missing_ = true;
      return false;
    }
    const QString ready = home_.filePath(QStringLiteral("ready"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("HOME"), home_.path());
    wm_.setProcessEnvironment(env);
    wm_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                        QStringLiteral("touch ") + ready});
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(ready) && t.elapsed() < 10000 && wm_.state() != QProcess::NotRunning)
      QThread::msleep(50);
    if (!QFile::exists(ready)) {
      why_ = QStringLiteral("openbox did not start: ") +
             QString::fromLocal8Bit(wm_.readAllStandardError());
      return false;
    }
    return true;
  }

  QProcess xvfb_;
  QProcess wm_;
  QTemporaryDir home_;
  QString display_;
  QString why_;
  bool ok_ = false;
  bool missing_ = false;
};

// Runs the current test again in a child of this test program on the
// server, on the xcb platform; fails the test with the child's output when
// the child's test does not pass.
inline void RunThisTestOn(const XServer& x) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kOnXServer), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
  const bool finished = child.waitForFinished(240000);
  if (!finished) child.kill();
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_TRUE(finished && child.exitCode() == 0 &&
              output.contains(QStringLiteral("[  PASSED  ] 1 test")))
      << "on the X server " << x.Display().toStdString() << ":\n"
      << output.toStdString();
}

}  // namespace testsupport

// The rest of the test body runs on a private X server (with a window
// manager when wm is true); skipped, with the reason, when the programs for
// it are missing.
#define RUN_ON_X_SERVER(wm)                                               \
  if (!::testsupport::OnXServer()) {                                      \
    ::testsupport::XServer x_server(wm);                                  \
    if (x_server.Missing()) GTEST_SKIP() << x_server.Why().toStdString(); \
    ASSERT_TRUE(x_server.Ok()) << x_server.Why().toStdString();           \
    ::testsupport::RunThisTestOn(x_server);                               \
    return;                                                               \
  }
