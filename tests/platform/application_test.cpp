/*
 * Checks the platform error handling and the pieces around it. An exception caught anywhere is
 * shown as an error through the dialogs and its class can be named. Dialogs without a screen
 * answer at once on standard error, and the icons render at the size asked for. A separate child
 * program confirms that an exception thrown in an event handler is reported while the event loop
 * runs on.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <stdexcept>

#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/icons.h"

TEST(ErrorHandler, ShowsTheMessageOfWhatWasThrown) {
  // While this object lives, the errors shown go into its errors list, which the asserts below
  // read.
  platform::ScriptedDialogs dialogs;
  try {
    throw std::runtime_error("'abc' is not a valid integer value");
  } catch (...) {
    // ShowCurrentException is called inside the catch, where a current exception exists.
    platform::ShowCurrentException();
  }
  try {
    throw 42;
  } catch (...) {
    platform::ShowCurrentException();
  }
  ASSERT_EQ(dialogs.errors.size(), 2);
  EXPECT_EQ(dialogs.errors[0], "'abc' is not a valid integer value");
  // A thrown int carries no text, so the test only requires that some message is shown.
  EXPECT_FALSE(dialogs.errors[1].isEmpty());
}

TEST(ErrorHandler, NamesTheClassOfWhatWasThrown) {
  auto nameOf = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return platform::ExceptionClassName(std::current_exception());
    }
  };
  EXPECT_EQ(nameOf(platform::ConvertError("'' is not a valid integer value")),
            "platform::ConvertError");
  EXPECT_EQ(nameOf(std::runtime_error("x")), "std::runtime_error");
  // Standard and platform exceptions are named with their namespace; anything else, such as an
  // int, gets the plain name Exception.
  EXPECT_EQ(nameOf(42), "Exception");
}

TEST(ErrorHandler, BoxesWithoutAScreenNeverBlock) {
  // Offscreen, the Qt dialogs write to standard error and answer at once.
  testing::internal::CaptureStderr();
  platform::dialogs().showError(nullptr, "Veritabanı bulunamadı");
  // With no screen, confirm answers no and the file picker returns nothing.
  EXPECT_FALSE(platform::dialogs().confirm(nullptr, "Silinsin mi?"));
  EXPECT_TRUE(
      platform::dialogs().openFiles(nullptr, platform::OpenKind::Pictures, {}, true).isEmpty());
  const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
  // The Turkish text must come through standard error unchanged.
  EXPECT_TRUE(err.contains("Veritabanı bulunamadı")) << err.toStdString();
  EXPECT_TRUE(err.contains("Silinsin mi?"));
}

TEST(Icons, AreDrawnAtTheirDesignSize) {
  for (const QIcon& icon : {platform::EyeIcon(), platform::PrintIcon()}) {
    const QImage image = icon.pixmap(128, 128).toImage();
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);      // transparent corner
    EXPECT_EQ(image.pixelColor(64, 64).alpha(), 255);  // drawn middle
  }
}

TEST(ErrorHandler, AnExceptionInAnEventHandlerIsShownAndTheProgramGoesOn) {
  QProcess child;
  // ERROR_HANDLER_CHILD is the path of the child program, supplied by the build. The wait is
  // capped at 30 seconds.
  child.start(ERROR_HANDLER_CHILD, {});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 7);  // the loop ran on to the timer's end
  const QString err = QString::fromUtf8(child.readAllStandardError());
  // The report must carry an error prefix followed by the thrown message word for word.
  EXPECT_TRUE(err.contains("error: 'yes' is not a valid boolean value")) << err.toStdString();
}
