#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/application.h"
#include "platform/dialogs.h"

TEST(ErrorHandler, ShowsTheMessageOfWhatWasThrown) {
  platform::ScriptedDialogs dialogs;
  try {
    throw std::runtime_error("'abc' is not a valid integer value");
  } catch (...) {
    platform::ShowCurrentException();
  }
  try {
    throw 42;
  } catch (...) {
    platform::ShowCurrentException();
  }
  ASSERT_EQ(dialogs.errors.size(), 2);
  EXPECT_EQ(dialogs.errors[0], "'abc' is not a valid integer value");
  EXPECT_FALSE(dialogs.errors[1].isEmpty());
}

TEST(ErrorHandler, BoxesWithoutAScreenNeverBlock) {
  // Offscreen, the Qt dialogs write to standard error and answer at once.
  testing::internal::CaptureStderr();
  platform::dialogs().showError(nullptr, "Veritabanı bulunamadı");
  EXPECT_FALSE(platform::dialogs().confirm(nullptr, "Silinsin mi?"));
  EXPECT_TRUE(
      platform::dialogs().openFiles(nullptr, platform::OpenKind::Pictures, {}, true).isEmpty());
  const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(err.contains("Veritabanı bulunamadı")) << err.toStdString();
  EXPECT_TRUE(err.contains("Silinsin mi?"));
}
