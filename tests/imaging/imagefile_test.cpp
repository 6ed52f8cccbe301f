#include "imaging/imagefile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <random>

#include "imaging/operations.h"
#include "testimages.h"

namespace imaging {
namespace {

using test::Photo;
using test::Pixel;

class ImageFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  void WriteBytes(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadBytes(const QString& name) const {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  QTemporaryDir dir_;
};

TEST_F(ImageFileTest, SavedFilesLoadBackWithTheirPixelsAndResolution) {
  Image photo = Photo(64, 48);
  photo.SetDpi(300);
  Save(photo, Path("pk.bmp"));
  const Image bmp = Load(Path("pk.bmp"));
  EXPECT_EQ(bmp, photo);
  EXPECT_DOUBLE_EQ(bmp.DpiX(), 300);
  EXPECT_DOUBLE_EQ(bmp.DpiY(), 300);

  Image frame(20, 10, true, qRgba(10, 20, 30, 0));
  frame.Row(5)[4 * 7 + 3] = 255;
  Save(frame, Path("frame.png"));
  const Image png = Load(Path("frame.png"));
  EXPECT_TRUE(png.HasAlpha());
  EXPECT_EQ(qAlpha(Pixel(png, 7, 5)), 255);
  EXPECT_EQ(qAlpha(Pixel(png, 0, 0)), 0);

  Save(photo, Path("crop.jpg"));
  const Image jpg = Load(Path("crop.jpg"));
  EXPECT_EQ(jpg.Size(), photo.Size());
  EXPECT_DOUBLE_EQ(jpg.DpiX(), 300);
  EXPECT_NEAR(qRed(Pixel(jpg, 32, 24)), qRed(Pixel(photo, 32, 24)), 20);
}

TEST_F(ImageFileTest, FormatIsFoundByContentNotByExtension) {
  Save(Photo(30, 20), Path("real.png"));
  QFile::rename(Path("real.png"), Path("named.jpg"));
  const ImageParams params = ReadParams(Path("named.jpg"));
  EXPECT_EQ(params.format, "png");
  EXPECT_EQ(params.width, 30);
  EXPECT_EQ(Load(Path("named.jpg")).Size(), QSize(30, 20));
}

TEST_F(ImageFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  Save(Photo(40, 30, 1), Path("pk.bmp"));
  const QByteArray before = ReadBytes("pk.bmp");
  EXPECT_THROW(Save(Photo(40, 30), Path("pk.tiff")), ImageError);
  EXPECT_THROW(Save(Photo(40, 30), Path("missing/pk.bmp")), ImageError);
  EXPECT_EQ(ReadBytes("pk.bmp"), before);
  Save(Photo(50, 30, 2), Path("pk.bmp"));
  EXPECT_EQ(Load(Path("pk.bmp")).Size(), QSize(50, 30));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"pk.bmp"});
}

TEST_F(ImageFileTest, PreviewDecodesJpegAtTheScaleThatCoversTheTarget) {
  Save(Photo(1600, 1200), Path("big.jpg"));
  // 2/8 gives 400 x 300, the smallest scale that covers 300 x 300.
  EXPECT_EQ(LoadPreview(Path("big.jpg"), QSize(300, 300)).Size(), QSize(400, 300));
  EXPECT_EQ(LoadPreview(Path("big.jpg"), QSize(1000, 1000)).Size(), QSize(1400, 1050));  // 7/8
  EXPECT_EQ(LoadAtLeast(Path("big.jpg"), QSize(700, 500)).Size(), QSize(800, 600));
  Save(Photo(1600, 1200), Path("big.png"));
  EXPECT_EQ(LoadPreview(Path("big.png"), QSize(300, 300)).Size(), QSize(1600, 1200));
  const ImageParams params = ReadParams(Path("big.jpg"));
  EXPECT_EQ(params.format, "jpeg");
  EXPECT_EQ(QSize(params.width, params.height), QSize(1600, 1200));
}

// A JPEG of w x h, left half red and right half blue, recording orientation.
QByteArray OrientedJpeg(int w, int h, int orientation) {
  QImage q(w, h, QImage::Format_RGB888);
  q.fill(Qt::blue);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) q.setPixelColor(x, y, Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "jpeg").write(q);
  // APP1 "Exif" with a little-endian TIFF header and one IFD entry 0x0112.
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff += QByteArray("\x01\0", 2);
  tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
  tiff += QByteArray(1, static_cast<char>(orientation)) + QByteArray(3, '\0');
  tiff += QByteArray(4, '\0');
  const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
  const int len = exif.size() + 2;
  QByteArray app1("\xFF\xE1", 2);
  app1 += static_cast<char>(len >> 8);
  app1 += static_cast<char>(len & 0xff);
  return jpeg.left(2) + app1 + exif + jpeg.mid(2);
}

TEST_F(ImageFileTest, TurnsUprightByTheRecordedOrientationOnlyWhenAsked) {
  WriteBytes("turned.jpg", OrientedJpeg(40, 20, 6));  // 6: turn clockwise to stand upright
  EXPECT_EQ(ReadParams(Path("turned.jpg")).orientation, 6);
  const Image asStored = Load(Path("turned.jpg"));
  EXPECT_EQ(asStored.Size(), QSize(40, 20));
  const Image upright = Load(Path("turned.jpg"), true);
  ASSERT_EQ(upright.Size(), QSize(20, 40));
  EXPECT_GT(qRed(Pixel(upright, 10, 5)), 200);  // the red left half is now on top
  EXPECT_GT(qBlue(Pixel(upright, 10, 35)), 200);
  EXPECT_EQ(LoadPreview(Path("turned.jpg"), QSize(10, 10), true).Size(), QSize(10, 20));
}

TEST_F(ImageFileTest, BadFilesGiveAClearErrorNamingTheFile) {
  Save(Photo(200, 150), Path("good.jpg"));
  const QByteArray good = ReadBytes("good.jpg");
  WriteBytes("truncated.jpg", good.left(good.size() / 2));
  Save(Photo(200, 150), Path("good.bmp"));
  WriteBytes("truncated.bmp", ReadBytes("good.bmp").chopped(600));
  Save(Photo(200, 150), Path("good.png"));
  WriteBytes("truncated.png", ReadBytes("good.png").chopped(600));
  WriteBytes("empty.jpg", {});
  WriteBytes("text.jpg", "this is not a picture\n");
  QFile::copy(test::DataFile("declares-100000x100000.png"), Path("huge.png"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"truncated.jpg", "truncated"},      {"truncated.bmp", "truncated"},
               {"truncated.png", "cannot be read"}, {"empty.jpg", "empty"},
               {"text.jpg", "not a picture"},       {"huge.png", "megapixels"},
               {"missing.jpg", "does not exist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int call = 0; call < 2; ++call) {
      try {
        if (call == 0)
          (void)Load(Path(c.name));
        else
          (void)LoadPreview(Path(c.name), QSize(100, 100));
        ADD_FAILURE() << "no error";
      } catch (const ImageError& e) {
        EXPECT_EQ(e.File(), Path(c.name));
        EXPECT_NE(std::string(e.what()).find(Path(c.name).toStdString()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_THROW(ReadParams(Path("huge.png")), ImageError);
}

// Damaged files of every kind either load or give an ImageError; nothing
// else escapes and nothing crashes.
TEST_F(ImageFileTest, DamagedFilesNeverEscapeAsAnythingButAnImageError) {
  std::mt19937 rng(5);
  for (const char* ext : {"jpg", "png", "bmp"}) {
    const QString name = QStringLiteral("good.") + ext;
    Save(Photo(64, 48), Path(name));
    const QByteArray good = ReadBytes(name);
    std::uniform_int_distribution<int> at(0, static_cast<int>(good.size()) - 1), byte(0, 255);
    for (int round = 0; round < 40; ++round) {
      QByteArray bad = good;
      for (int k = 0; k < 1 + round % 4; ++k) bad[at(rng)] = static_cast<char>(byte(rng));
      if (round % 5 == 0) bad.truncate(at(rng));
      WriteBytes("bad", bad);
      SCOPED_TRACE(testing::Message() << ext << " round " << round);
      try {
        const Image img = Load(Path("bad"));
        EXPECT_FALSE(img.IsNull());
      } catch (const ImageError&) {
      }
      try {
        (void)LoadPreview(Path("bad"), QSize(16, 16));
        (void)ReadParams(Path("bad"));
      } catch (const ImageError&) {
      }
    }
  }
}

}  // namespace
}  // namespace imaging
