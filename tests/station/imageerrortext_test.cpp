// What the station tells the operator of a picture file it cannot read or
// write, from the image library's real failures: the error's own message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "imaging/imagefile.h"
#include "platform/convert.h"
#include "platform/messages.h"

namespace {

// ASSERT_TRUE needs a void function: if the open fails, the test stops here. The QFile closes when
// it goes out of scope, so the bytes are on disk before any Load.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// EXPECT_TRUE rather than ASSERT_TRUE, because this function returns a value; a failed open still
// returns, with empty bytes.
QByteArray Read(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(ImageErrorText, TheLibrarysFailuresReadInTurkishAndKeepTheFileAndValues) {
  QTemporaryDir dir;
  const auto path = [&](const char* name) { return QDir(dir.path()).filePath(name); };
  imaging::Save(imaging::Image(120, 80, false, qRgb(10, 120, 200)), path("good.jpg"));
  // A valid JPEG with its last 400 bytes cut off, so the library sees the end of the file missing.
  Write(path("truncated.jpg"), Read(path("good.jpg")).chopped(400));
  Write(path("empty.jpg"), {});
  Write(path("text.jpg"), "this is not a picture\n");
  // Copies a small file from the source tree that declares 100000 x 100000 pixels, so the size
  // limit is hit without a huge picture.
  QFile::copy(QString::fromLocal8Bit(qgetenv("RAVELT_SOURCE_DIR")) +
                  "/tests/data/declares-100000x100000.png",
              path("huge.png"));
  // A directory with a picture's name, which is not a file.
  QDir(dir.path()).mkdir("folder.jpg");
  const struct {
    const char* name;
    const char* turkish;
  } cases[] = {
      {"missing.jpg", "dosya yok"},
      {"folder.jpg", "bu bir dosya değil"},
      {"empty.jpg", "dosya boş"},
      {"truncated.jpg", "okunabilir bir JPEG değil (dosyanın sonu eksik)"},
      {"text.jpg", "bu sistemin okuduğu biçimde bir resim değil"},
      {"huge.png", "100000 x 100000 piksel, bu sistemin açabileceğinden büyük (en çok "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)imaging::Load(path(c.name));
      ADD_FAILURE() << "no error";
    } catch (const imaging::ImageError& e) {
      const QString text = QString::fromUtf8(e.what());
      // Each message starts with the Turkish prefix and the quoted path of the file.
      EXPECT_TRUE(text.startsWith("Fotoğraf dosyası \"" + path(c.name) + "\": "))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.turkish))) << text.toStdString();
      // The library's own English reason must not show through once it has been translated.
      EXPECT_FALSE(text.contains(e.Reason())) << text.toStdString();
    }
  }
}

TEST(ImageErrorText, AReasonItDoesNotKnowAndOtherErrorsStayAsTheyAre) {
  // A reason the table does not know is passed through word for word, and a known one keeps its
  // detail in brackets.
  EXPECT_EQ(platform::msg::Reason("some new reason (42)"), "some new reason (42)");
  EXPECT_EQ(platform::msg::Reason("not a readable JPEG (Bogus marker length)"),
            "okunabilir bir JPEG değil (Bogus marker length)");
  // A conversion error is not an image error and keeps its English text.
  try {
    (void)platform::StrToInt("");
    ADD_FAILURE() << "no error";
  } catch (const platform::ConvertError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "'' is not a valid integer value");
  }
}

}  // namespace
