// The pictures and folders that the build puts into the program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace {
// Returns empty when the variable is unset, and an empty QDir then stands for the current folder.
QString programFolder() { return qEnvironmentVariable("RAVELT_PROGRAM_FOLDER"); }
}  // namespace

TEST(Assets, ProgramFolderHoldsTheWorkingFoldersAndPictures) {
  const QDir folder(programFolder());
  for (const char* sub : {"img", "KNL", "TEMP"})
    EXPECT_TRUE(QFileInfo(folder.filePath(sub)).isDir()) << sub;
  for (const char* picture : {"img/152.jpg", "img/foto.jpg", "img/pk2.jpg", "test.jpg"}) {
    QImageReader reader(folder.filePath(picture));
    // The reader reports the format it detects, so a picture that is not really a JPEG fails here.
    EXPECT_EQ(reader.format(), "jpeg") << picture;
    const QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << picture << ": " << reader.errorString().toStdString();
    // A width of at least 100 pixels shows the file holds a real picture.
    EXPECT_GE(image.width(), 100) << picture;
  }
}

TEST(Assets, FillerIsStoredAt300DpiAndSampleIsColourful) {
  const QDir folder(programFolder());
  const QImage filler(folder.filePath("img/pk2.jpg"));
  // Dots per metre times 0.0254 metres per inch gives dpi. 300 dpi is about 11811 dots per metre,
  // which rounds back to 300.
  EXPECT_EQ(std::lround(filler.dotsPerMeterX() * 0.0254), 300);
  EXPECT_EQ(std::lround(filler.dotsPerMeterY() * 0.0254), 300);

  const QImage sample(folder.filePath("test.jpg"));
  int saturated = 0, dark = 0, light = 0;
  // Sampling every fourth pixel in both directions, one pixel in sixteen, is enough to count
  // colours.
  for (int y = 0; y < sample.height(); y += 4)
    for (int x = 0; x < sample.width(); x += 4) {
      const QColor c = sample.pixelColor(x, y);
      saturated += c.hsvSaturation() > 200 && c.value() > 150;
      dark += c.value() < 40;
      light += c.value() > 230;
    }
  // A colourful sample needs many vivid, bright pixels as well as some near black and some near
  // white.
  EXPECT_GT(saturated, 100);
  EXPECT_GT(dark, 20);
  EXPECT_GT(light, 20);
}
