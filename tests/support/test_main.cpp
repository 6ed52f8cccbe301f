// Test entry point: a QApplication exists for every test, so widget and
// image code can run; windows stay off screen; printing goes to the build
// folder's own scheduler (scripts/cups), never to the machine's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/schedulers.h"

namespace {

void DefaultEnv(const char* name, const QString& value) {
  if (qgetenv(name).isEmpty()) qputenv(name, value.toLocal8Bit());
}

// The tests' scheduler of this build folder (see schedulers.h). The user's
// and the machine's printer choices (LPDEST, PRINTER, ~/.cups/lpoptions,
// /etc/cups/client.conf) are kept away from the tests.
void UseTheBuildsScheduler(const QString& binaryDir) {
  const testsupport::TestScheduler s = testsupport::BuildScheduler(binaryDir, "cups");
  DefaultEnv("CUPS_SERVER", s.socket);
  DefaultEnv("CUPS_SERVERROOT", s.serverRoot);
  DefaultEnv("RAVELT_PDF_DIR", s.pdfDir);
  qunsetenv("LPDEST");
  qunsetenv("PRINTER");
  const QString home = binaryDir + "/cups/home";
  QDir().mkpath(home);
  qputenv("HOME", home.toLocal8Bit());
}

}  // namespace

int main(int argc, char** argv) {
  DefaultEnv("RAVELT_SOURCE_DIR", RAVELT_DEFAULT_SOURCE_DIR);
  DefaultEnv("RAVELT_BINARY_DIR", RAVELT_DEFAULT_BINARY_DIR);
  DefaultEnv("RAVELT_PROGRAM_FOLDER", RAVELT_DEFAULT_PROGRAM_FOLDER);
  DefaultEnv("QT_QPA_PLATFORM", "offscreen");
  UseTheBuildsScheduler(QString::fromLocal8Bit(qgetenv("RAVELT_BINARY_DIR")));
  // The tests run without the session's runtime folder: what the programs
  // do must not depend on it.
  qunsetenv("XDG_RUNTIME_DIR");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
