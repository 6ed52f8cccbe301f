/*
 * Checks the image file layer: Save and Load round trips for BMP, PNG and JPEG with resolution and
 * alpha, format found from content, whole-file replacement on save, scaled JPEG previews, reduced
 * reading of part of a picture, orientation handling, JPEG metadata carried from one file to
 * another, and errors on bad or damaged files. Pictures come from test::Photo or are written here
 * with Qt or libpng. ImageFileTest gives each test its own temporary folder through Path,
 * WriteBytes and ReadBytes, so a test can also check that no stray files are left behind.
 */
#include "imaging/imagefile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <random>
#include <vector>

#include "imaging/operations.h"
#include "testimages.h"

namespace imaging {
namespace {

using test::Photo;
using test::Pixel;

// An Adam7-interlaced PNG, which Qt does not write.
void WriteInterlacedPng(const QString& path, const Image& rgb) {
  // Writes through libpng directly so the reduced reader also meets interlaced input; each row
  // pointer points into rgb, so rgb must stay alive until png_write_png returns, and it must be
  // three bytes per pixel with no alpha.
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_TRUE(f);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, rgb.Width(), rgb.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_bytep> rows;
  for (int y = 0; y < rgb.Height(); ++y) rows.push_back(const_cast<png_bytep>(rgb.Row(y)));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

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
  // Removed with its files when the fixture ends.
  QTemporaryDir dir_;
};

TEST_F(ImageFileTest, SavedFilesLoadBackWithTheirPixelsAndResolution) {
  Image photo = Photo(64, 48);
  // 300 dpi must survive both BMP and JPEG; the BMP must match pixel for pixel, while the lossy
  // JPEG is checked only to within 20 on one red value.
  photo.SetDpi(300);
  Save(photo, Path("pk.bmp"));
  const Image bmp = Load(Path("pk.bmp"));
  EXPECT_EQ(bmp, photo);
  EXPECT_DOUBLE_EQ(bmp.DpiX(), 300);
  EXPECT_DOUBLE_EQ(bmp.DpiY(), 300);

  // A fully transparent 20 x 10 frame with one opaque pixel: byte 4*7+3 of row 5 is the alpha of
  // pixel (7, 5), which must come back as 255 while (0, 0) stays 0.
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
  // Saved as PNG and then named .jpg, so the reader must go by the bytes; ReadParams and Load both
  // do.
  QFile::rename(Path("real.png"), Path("named.jpg"));
  const ImageParams params = ReadParams(Path("named.jpg"));
  EXPECT_EQ(params.format, "png");
  EXPECT_EQ(params.width, 30);
  EXPECT_EQ(Load(Path("named.jpg")).Size(), QSize(30, 20));
}

TEST_F(ImageFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  Save(Photo(40, 30, 1), Path("pk.bmp"));
  const QByteArray before = ReadBytes("pk.bmp");
  // Two failing saves, one to a .tiff name and one into a missing folder, must throw and leave the
  // earlier pk.bmp byte for byte; the final listing shows no temporary file from any of the saves.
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
  // 7/8 of 1600 x 1200 is 1400 x 1050, the first eighth covering 1000 x 1000 (6/8 is only 900
  // high); LoadAtLeast with 700 x 500 lands on 4/8 since 3/8 is 600 wide. A PNG has no such
  // scaling and comes back whole.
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
  // The red half is on the left so that after turning the test can tell which side went where.
  QImage q(w, h, QImage::Format_RGB888);
  q.fill(Qt::blue);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) q.setPixelColor(x, y, Qt::red);
  return test::WithExifOrientation(test::JpegBytes(q, 75), orientation);
}

// A reduced part of a PNG is read row by row; it equals the mean of the
// blocks of the whole picture, interlaced or not, and other formats give the
// same after a whole decode.
TEST_F(ImageFileTest, ReducedPartsAreTheMeansOfTheirBlocks) {
  const Image photo = Photo(203, 151);
  for (const char* name : {"plain.png", "interlaced.png", "plain.bmp"}) {
    SCOPED_TRACE(name);
    if (QString(name).startsWith("interlaced"))
      WriteInterlacedPng(Path(name), photo);
    else
      ASSERT_TRUE(photo.Q().save(Path(name)));
    // ReducedSize rounds up: 203 / 4 gives 51 and 151 / 4 gives 38, so the last column and row are
    // made of partial blocks.
    EXPECT_EQ(ReducedSize(QSize(203, 151), 4), QSize(51, 38));
    // At factor 1 a part is just the crop of the full picture.
    EXPECT_TRUE(LoadReducedPart(Path(name), 1, QRect(20, 30, 40, 50)) ==
                Crop(Load(Path(name)), QRect(20, 30, 40, 50)));
    const Image reduced = LoadReducedPart(Path(name), 4, QRect(0, 0, 51, 38));
    ASSERT_EQ(reduced.Size(), QSize(51, 38));
    for (const QPoint at : {QPoint(0, 0), QPoint(13, 20), QPoint(50, 37)}) {
      // Edge blocks are smaller: at (50, 37) the block is 3 x 3 pixels, and the expected value is
      // the rounded mean, e.g. a sum of 1000 over 9 pixels gives (1000 + 4) / 9 = 111.
      const int w = std::min(4, 203 - at.x() * 4), h = std::min(4, 151 - at.y() * 4);
      int sum = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sum += qRed(Pixel(photo, at.x() * 4 + x, at.y() * 4 + y));
      EXPECT_EQ(qRed(Pixel(reduced, at.x(), at.y())), (sum + w * h / 2) / (w * h));
    }
    // A part of the reduced picture equals the same crop of the whole reduced picture, and a part
    // reaching past 51 x 38 (40 + 20 = 60 across) throws.
    EXPECT_TRUE(LoadReducedPart(Path(name), 4, QRect(10, 5, 20, 30)) ==
                Crop(reduced, QRect(10, 5, 20, 30)));
    EXPECT_THROW(LoadReducedPart(Path(name), 4, QRect(40, 30, 20, 20)), ImageError);
  }
}

TEST_F(ImageFileTest, TurnsUprightByTheRecordedOrientationOnlyWhenAsked) {
  WriteBytes("turned.jpg", OrientedJpeg(40, 20, 6));  // 6: turn clockwise to stand upright
  EXPECT_EQ(ReadParams(Path("turned.jpg")).orientation, 6);
  const Image asStored = Load(Path("turned.jpg"));
  EXPECT_EQ(asStored.Size(), QSize(40, 20));
  // Load turns only when its second argument is true; without it the stored 40 x 20 layout stays.
  const Image upright = Load(Path("turned.jpg"), true);
  ASSERT_EQ(upright.Size(), QSize(20, 40));
  EXPECT_GT(qRed(Pixel(upright, 10, 5)), 200);  // the red left half is now on top
  EXPECT_GT(qBlue(Pixel(upright, 10, 35)), 200);
  // The preview turns as well: 4/8 is the smallest scale covering 10 x 10 (2/8 gives only 10 x 5),
  // and turning its 20 x 10 gives 10 x 20.
  EXPECT_EQ(LoadPreview(Path("turned.jpg"), QSize(10, 10), true).Size(), QSize(10, 20));
}

TEST_F(ImageFileTest, TurningToTheStoredOrientationUndoesTurningUpright) {
  const Image stored = Photo(5, 3);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    Image turned = stored;
    TurnUpright(turned, orientation);
    // Orientations 5 to 8 swap width and height; each of 2 to 8 must change a 5 x 3 picture, and
    // TurnToStored must restore it exactly.
    EXPECT_EQ(turned.Size(), orientation >= 5 ? QSize(3, 5) : QSize(5, 3));
    if (orientation > 1) {
      EXPECT_FALSE(turned == stored);
    }
    TurnToStored(turned, orientation);
    EXPECT_EQ(turned, stored);
  }
}

// Written over another JPEG, a picture keeps that file's markers in their
// order, its sampling and its JFIF density; the quality is the one asked for.
TEST_F(ImageFileTest, JpegWrittenWithAnotherFilesMetadataKeepsIt) {
  QImage q = Photo(64, 48).Q();
  q.setDotsPerMeterX(11811);
  q.setDotsPerMeterY(11811);
  QByteArray original = test::JpegBytes(q, 80);
  original = test::WithMarker(original, 0xFE, "taken at the studio");
  original = test::WithMarker(original, 0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + "profile");
  original = test::WithMarker(original, 0xE2, QByteArray("MPF\0", 4) + "index");
  original = test::WithExifOrientation(original, 6);
  WriteBytes("original.jpg", original);

  // The markers come back in file order with the 0xE1 marker first and the comment last; quality
  // 80 is recovered from the tables, and 11811 dots per metre reads as 300 per inch with unit 1.
  const JpegMetadata read = ReadJpegMetadata(Path("original.jpg"));
  EXPECT_EQ(read.quality, 80);
  ASSERT_EQ(read.markers.size(), 3u);  // the JFIF header is made anew, the index dropped
  EXPECT_EQ(read.markers[0].code, 0xE1);
  EXPECT_TRUE(read.markers[1].data.startsWith("ICC_PROFILE"));
  EXPECT_EQ(read.markers[2].data, QByteArray("taken at the studio"));
  EXPECT_TRUE(read.jfif);
  EXPECT_EQ(read.density_unit, 1);
  EXPECT_EQ(read.x_density, 300);

  for (const auto& [quality, sampling] : {std::pair{97, 1}, std::pair{95, 2}}) {
    SCOPED_TRACE(quality);
    // Each pass copies the read metadata with a forced sampling factor, saves the original's
    // pixels over it, and requires the quality, sampling, every marker byte for byte, orientation
    // 6, the stored 64 x 48 size and 300 dpi to come back.
    JpegMetadata kept = read;
    kept.h_sampling = kept.v_sampling = sampling;
    SaveJpeg(Load(Path("original.jpg")), Path("copy.jpg"), quality, kept);
    const JpegMetadata again = ReadJpegMetadata(Path("copy.jpg"));
    EXPECT_EQ(again.quality, quality);
    EXPECT_EQ(again.h_sampling, sampling);
    ASSERT_EQ(again.markers.size(), read.markers.size());
    for (size_t i = 0; i < read.markers.size(); ++i) {
      EXPECT_EQ(again.markers[i].code, read.markers[i].code);
      EXPECT_EQ(again.markers[i].data, read.markers[i].data);
    }
    const ImageParams params = ReadParams(Path("copy.jpg"));
    EXPECT_EQ(params.orientation, 6);
    EXPECT_EQ(QSize(params.width, params.height), QSize(64, 48));
    EXPECT_DOUBLE_EQ(params.dpi_x, 300);
  }
  // A grey original's profile does not fit the colour picture written over it.
  QImage grey = Photo(32, 24).Q().convertToFormat(QImage::Format_Grayscale8);
  grey.setColorSpace(QColorSpace());
  WriteBytes("grey.jpg",
             test::WithMarker(test::WithMarker(test::JpegBytes(grey, 90), 0xFE, "grey"), 0xE2,
                              QByteArray("ICC_PROFILE\0\x01\x01", 14) + "grey profile"));
  const JpegMetadata fromGrey = ReadJpegMetadata(Path("grey.jpg"));
  // Only the comment survives the read; the grey file's profile marker is left out of markers.
  ASSERT_EQ(fromGrey.markers.size(), 1u);
  EXPECT_EQ(fromGrey.markers[0].data, QByteArray("grey"));

  // A null image and a missing folder both throw, and the listing shows neither left a temporary
  // file beside copy.jpg.
  EXPECT_THROW(SaveJpeg(Image(), Path("copy.jpg"), 95, read), ImageError);
  EXPECT_THROW(SaveJpeg(Photo(8, 8), Path("missing/copy.jpg"), 95, read), ImageError);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
            (QStringList{"copy.jpg", "grey.jpg", "original.jpg"}));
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
  // huge.png declares 100000 x 100000 pixels; its error reason must mention megapixels, and
  // ReadParams must refuse it too.
  QFile::copy(test::DataFile("declares-100000x100000.png"), Path("huge.png"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"truncated.jpg", "truncated"},      {"truncated.bmp", "truncated"},
               {"truncated.png", "cannot be read"}, {"empty.jpg", "empty"},
               {"text.jpg", "not a picture"},       {"huge.png", "megapixels"},
               {"missing.jpg", "does not exist"}};
  // Each bad file is tried with Load and with LoadPreview; both must throw an ImageError that
  // keeps the path in File, repeats it in what() and gives a Reason containing the expected word.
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
        EXPECT_TRUE(e.Reason().contains(c.reason)) << e.Reason().toStdString();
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
    // Seed 5 makes the damage the same on every run: each round overwrites 1 to 4 random bytes,
    // and every fifth round also truncates at a random offset.
    std::uniform_int_distribution<int> at(0, static_cast<int>(good.size()) - 1), byte(0, 255);
    for (int round = 0; round < 40; ++round) {
      QByteArray bad = good;
      for (int k = 0; k < 1 + round % 4; ++k) bad[at(rng)] = static_cast<char>(byte(rng));
      if (round % 5 == 0) bad.truncate(at(rng));
      WriteBytes("bad", bad);
      SCOPED_TRACE(testing::Message() << ext << " round " << round);
      // A file that still loads must not give a null image; the readers may throw only ImageError,
      // which the empty catches accept, so any other exception fails the test.
      try {
        const Image img = Load(Path("bad"));
        EXPECT_FALSE(img.IsNull());
      } catch (const ImageError&) {
      }
      // ReadParams is skipped whenever LoadPreview throws, since both sit in one try.
      try {
        (void)LoadPreview(Path("bad"), QSize(16, 16));
        (void)ReadParams(Path("bad"));
      } catch (const ImageError&) {
      }
      try {
        (void)ReadJpegMetadata(Path("bad"));
      } catch (const ImageError&) {
      }
    }
  }
}

}  // namespace
}  // namespace imaging
