// A JPEG decoded in bands and resampled as the bands come gives exactly the
// pixels of the whole decode followed by the whole resample.
#include <gtest/gtest.h>

#include <cstdio>
// libjpeg needs size_t and FILE declared first.
#include <jpeglib.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "imaging/resample.h"
#include "testimages.h"

namespace imaging {
namespace {

enum class Colours { kRgb, kGrey, kCmyk };

// rgb written by libjpeg at quality 90 with a resolution of 300 dpi.
void WriteJpeg(const QString& path, const Image& rgb, Colours colours, bool progressive) {
  // ASSERT_TRUE in a void function only returns from it, so a failed open ends the write before
  // libjpeg is touched.
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_TRUE(f);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(rgb.Width());
  c.image_height = JDIMENSION(rgb.Height());
  c.input_components = colours == Colours::kRgb ? 3 : colours == Colours::kGrey ? 1 : 4;
  c.in_color_space = colours == Colours::kRgb    ? JCS_RGB
                     : colours == Colours::kGrey ? JCS_GRAYSCALE
                                                 : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  // A density unit of 1 means dots per inch in the JFIF header, which is what the test later reads
  // back as 300 dpi.
  c.density_unit = 1;
  c.X_density = 300;
  c.Y_density = 300;
  jpeg_start_compress(&c, TRUE);
  // Sized for four samples per pixel, the widest case (CMYK); RGB fills three per pixel and grey
  // one.
  std::vector<JSAMPLE> row(size_t(rgb.Width()) * 4);
  for (int y = 0; y < rgb.Height(); ++y) {
    // The source is read at three bytes per pixel, so it must be an image without alpha.
    const uchar* p = rgb.Row(y);
    for (int x = 0; x < rgb.Width(); ++x, p += 3) {
      if (colours == Colours::kRgb) {
        std::copy(p, p + 3, &row[size_t(x) * 3]);
      } else if (colours == Colours::kGrey) {
        // Grey takes red, green and blue in the ratio 3:6:1, e.g. (100, 200, 50) gives (300 + 1200
        // + 50) / 10 = 155.
        row[size_t(x)] = JSAMPLE((p[0] * 3 + p[1] * 6 + p[2]) / 10);
      } else {
        // CMYK takes 255 minus each RGB byte and a fourth channel that repeats every 200 columns,
        // so that channel varies across the row.
        for (int i = 0; i < 3; ++i) row[size_t(x) * 4 + i] = JSAMPLE(255 - p[i]);
        row[size_t(x) * 4 + 3] = JSAMPLE(x % 200);
      }
    }
    // jpeg_write_scanlines wants an array of row pointers; one row is passed at a time.
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

// The test portrait brought to w x h with the grain of a photograph laid
// over it.
Image Portrait(int w, int h) {
  // The PNG is reloaded and resampled on each call, so every size gets its own copy.
  Image img = Load(test::DataFile("portrait-astronaut.png"));
  Resample(img, w, h);
  const Image grain = test::Photo(w, h, 11);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    const uchar* g = grain.Row(y);
    // Three parts portrait to one part grain per byte, e.g. 200 and 40 give (600 + 40) / 4 = 160.
    for (int x = 0; x < w * 3; ++x) p[x] = uchar((p[x] * 3 + g[x]) / 4);
  }
  return img;
}

// Whether the resample from source to full takes its horizontal pass first.
bool HorizontalFirst(QSize source, QSize full) {
  // Taps span the whole destination on each axis; their weight counts are what
  // detail::HorizontalFirst weighs to pick the pass order.
  const auto tx =
      detail::MakeTaps(source.width(), full.width(), Filter::kHermite, 0, full.width(), 0);
  const auto ty =
      detail::MakeTaps(source.height(), full.height(), Filter::kHermite, 0, full.height(), 0);
  return detail::HorizontalFirst(source, full, double(tx.weights.size()),
                                 double(ty.weights.size()));
}

// The side that a decode at n/8 gives.
int Scaled(int side, int n) { return (side * n + 7) / 8; }

// Each test gets its own temporary folder, removed with the fixture.
class LoadResampledTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(LoadResampledTest, GivesThePlainLoadAndResamplePixelForPixel) {
  const QString portrait = Path("portrait.jpg");
  WriteJpeg(portrait, Portrait(1999, 1337), Colours::kRgb, false);
  const QString progressive = Path("progressive.jpg");
  WriteJpeg(progressive, Portrait(1203, 1601), Colours::kRgb, true);
  const QString grey = Path("grey.jpg");
  WriteJpeg(grey, Portrait(811, 1033), Colours::kGrey, false);
  const QString cmyk = Path("cmyk.jpg");
  WriteJpeg(cmyk, Portrait(640, 426), Colours::kCmyk, false);
  const QString turned = Path("turned.jpg");
  {
    QFile f(turned);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The JPEG bytes carry an EXIF orientation tag, so both loads must apply the recorded turn
    // before resampling.
    f.write(test::WithExifOrientation(test::JpegBytes(Portrait(733, 517).Q()), 6));
  }
  const QString grain = Path("grain.jpg");
  WriteJpeg(grain, test::Photo(1001, 777, 3), Colours::kRgb, false);
  const QString thin = Path("thin.jpg");
  // Only five rows tall, so the whole picture fits in very few bands.
  WriteJpeg(thin, test::Photo(301, 5, 4), Colours::kRgb, false);
  const QString png = Path("portrait.png");
  Save(Portrait(400, 300), png);

  // The minimum that makes a decode at n/8 of a w x h picture: one more
  // than what (n - 1)/8 gives.
  auto at = [](int n, QSize s) {
    // For n = 2 and 1999 x 1337: the 1/8 decode gives (1999 + 7) / 8 = 250 by (1337 + 7) / 8 =
    // 168, so asking for 251 x 169 rules it out and forces 2/8.
    return n == 1 ? QSize(1, 1)
                  : QSize(Scaled(s.width(), n - 1) + 1, Scaled(s.height(), n - 1) + 1);
  };
  const QSize big(1999, 1337);
  struct Case {
    const char* what;
    QString path;
    QSize minimum;
    QSize size;
    Filter filter = Filter::kHermite;
  };
  std::vector<Case> cases = {
      {"squashed across: horizontal pass first", portrait, {500, 100}, {640, 1201}},
      {"squashed down: vertical pass first", portrait, {100, 500}, {1501, 602}},
      {"far reduced, vertical first", portrait, {1, 1}, {250, 31}},
      {"far reduced, horizontal first", portrait, {1, 1}, {17, 160}},
      {"whole decode reduced down: taps beyond a band", portrait, big, {900, 20}},
      {"enlarged", grain, {2000, 2000}, {2113, 1555}},
      {"enlarged across, reduced down", grain, {1, 1}, {1500, 60}},
      {"already the size: no resample", portrait, {1000, 669}, {1000, 669}},
      {"nearest pixel", portrait, {700, 500}, {699, 433}, Filter::kNone},
      {"progressive", progressive, {600, 800}, {577, 799}},
      {"progressive, vertical first", progressive, {1, 1}, {150, 88}},
      {"greyscale", grey, {300, 300}, {299, 401}},
      {"greyscale, vertical first", grey, {1, 1}, {400, 120}},
      {"cmyk", cmyk, {200, 200}, {333, 222}},
      {"recorded turn", turned, {300, 200}, {351, 250}},
      {"five rows", thin, {100, 2}, {97, 3}},
      {"five rows enlarged", thin, {1000, 10}, {1203, 41}},
      {"one pixel", grain, {1, 1}, {1, 1}},
      {"png", png, {100, 100}, {123, 77}},
  };
  for (int n = 1; n <= 8; ++n) {
    // One case per scale n, so the fused load is checked at each DCT scale from 1/8 to 8/8.
    const QSize minimum = at(n, big);
    // Each side a little under the decode, one of them a quarter under.
    cases.push_back(
        {"scale", portrait, minimum, QSize(minimum.width(), minimum.height() * 3 / 4 + 1)});
  }
  bool horizontal = false, vertical = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, %2x%3 -> %4x%5")
                     .arg(c.what)
                     .arg(c.minimum.width())
                     .arg(c.minimum.height())
                     .arg(c.size.width())
                     .arg(c.size.height())
                     .toStdString());
    // The reference path: the ordinary load at the chosen DCT scale, then a separate Resample of
    // the whole picture.
    Image plain = LoadAtLeast(c.path, c.minimum);
    const QSize decoded = plain.Size();
    (HorizontalFirst(decoded, c.size) ? horizontal : vertical) = true;
    Resample(plain, c.size.width(), c.size.height(), c.filter);
    const Image fused = LoadAtLeastResampled(c.path, c.minimum, c.size, c.filter);
    ASSERT_EQ(fused.Size(), c.size);
    EXPECT_FALSE(fused.HasAlpha());
    // Byte-for-byte equality: the banded path may not differ by even one level from the two-step
    // path.
    EXPECT_TRUE(fused == plain);
    EXPECT_EQ(fused.DpiX(), plain.DpiX());
    EXPECT_EQ(fused.DpiY(), plain.DpiY());
  }
  EXPECT_TRUE(horizontal && vertical);
  // Every DCT scale was taken.
  const ImageParams params = ReadParams(portrait);
  // Each minimum from at(n, big) must land on exactly the n/8 decode, i.e. a width of (1999 * n +
  // 7) / 8.
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(LoadAtLeast(portrait, at(n, big)).Width(), Scaled(params.width, n));
  // The 300 dpi written into the JFIF header by WriteJpeg.
  EXPECT_EQ(params.dpi_x, 300);
}

// A file that ends halfway through, while bands are in the worker's hands,
// fails as the plain load fails; a missing file and a size without pixels
// too.
TEST_F(LoadResampledTest, FailsAsThePlainWayFails) {
  const QString whole = Path("whole.jpg");
  WriteJpeg(whole, Portrait(1500, 1200), Colours::kRgb, false);
  QFile f(whole);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString cut = Path("cut.jpg");
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Only the first two thirds of the bytes are kept, so decoding runs out partway through the
  // picture.
  out.write(bytes.left(bytes.size() * 2 / 3));
  out.close();
  // Two target shapes, one flattened and one narrowed, so the cut is met under different band
  // handling.
  for (const QSize size : {QSize(1400, 300), QSize(300, 1100)}) {
    try {
      LoadAtLeastResampled(cut, {1500, 1200}, size);
      ADD_FAILURE() << "a cut file was read";
    } catch (const ImageError& e) {
      // The error must name the cut file and give the same reason text the plain load reports.
      EXPECT_EQ(e.File(), cut);
      EXPECT_EQ(e.Reason(), QStringLiteral("not a readable JPEG (the file is truncated)"));
    }
  }
  EXPECT_THROW(LoadAtLeastResampled(Path("none.jpg"), {10, 10}, {10, 10}), ImageError);
  // A zero side is rejected as a bad argument before any pixels are produced.
  EXPECT_THROW(LoadAtLeastResampled(whole, {10, 10}, {0, 10}), std::invalid_argument);
}

}  // namespace
}  // namespace imaging
