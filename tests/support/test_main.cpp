// Test entry point: a QApplication exists for every test, so widget and
// image code can run; windows stay off screen.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

void DefaultEnv(const char* name, const char* value) {
  if (qgetenv(name).isEmpty()) qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv) {
  DefaultEnv("RAVELT_SOURCE_DIR", RAVELT_DEFAULT_SOURCE_DIR);
  DefaultEnv("RAVELT_BINARY_DIR", RAVELT_DEFAULT_BINARY_DIR);
  DefaultEnv("RAVELT_PROGRAM_FOLDER", RAVELT_DEFAULT_PROGRAM_FOLDER);
  DefaultEnv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
