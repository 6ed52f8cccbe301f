// The layout preview as drawn: paper, print pictures a pixel apart, numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <limits>

#include "imaging/imagefile.h"
#include "station/channeleditor/colourpreview.h"
#include "station/layoutpreview.h"

namespace station {
namespace {

// SetUp moves into a temporary directory and writes img/152.jpg (white) and img/foto.jpg (blue),
// the files the preview draws from. TearDown goes back to the old directory so later tests are not
// affected.
class LayoutPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkpath("img");
    imaging::Save(imaging::Image(40, 30, false, qRgb(255, 255, 255)), "img/152.jpg");
    imaging::Save(imaging::Image(30, 20, false, qRgb(0, 0, 255)), "img/foto.jpg");
  }
  void TearDown() override { QDir::setCurrent(previous); }

  // Loose limits, because JPEG compression shifts the colours a little.
  static bool Blue(const QImage& im, int x, int y) {
    QColor c = im.pixelColor(x, y);
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
  }
  static bool White(const QImage& im, int x, int y) {
    QColor c = im.pixelColor(x, y);
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
  }
  // QRect's right() and bottom() are inclusive, so every pixel of the area is counted. Red pixels
  // here are the drawn sheet numbers.
  static int RedPixels(const QImage& im, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        QColor c = im.pixelColor(x, y);
        n += c.red() > 150 && c.blue() < 120 && c.green() < 120;
      }
    return n;
  }

  QTemporaryDir dir;
  QString previous;
  // Same values as ThreeByTwo in layoutpreview_test: 210 paper width, 470 length, 100 x 150
  // prints, 3 x 2 of them, gaps 2 and 3, margins 5 and 4.
  TChannelLayout v{210, 470, 100, 150, 3, 2, 2, 3, 5, 4};
};

TEST_F(LayoutPicture, PrintsAPixelApartOnThePaper) {
  // The image is length by paper width, so 470 x 210.
  const QImage im = LayoutPreview(v, false).Q();
  ASSERT_EQ(im.size(), QSize(470, 210));
  for (const PrintPosition& p : LayoutPositions(v)) {
    SCOPED_TRACE(p.number);
    EXPECT_TRUE(Blue(im, p.x, p.y));
    EXPECT_TRUE(Blue(im, p.x + 148, p.y + 98));
    EXPECT_TRUE(White(im, p.x + 149, p.y + 99));  // the last column and row stay free
  }
  // Point (4,3) lies in the margins (left 5, top 4), so it shows bare paper.
  EXPECT_TRUE(White(im, 4, 3));
  EXPECT_EQ(RedPixels(im, im.rect()), 0);
}

TEST_F(LayoutPicture, SheetNumbersOnEveryPosition) {
  const QImage im = LayoutPreview(v, true).Q();
  for (const PrintPosition& p : LayoutPositions(v)) {
    // The number sits near a print's top-left corner, from 10 to 50 across and 10 to 40 down; the
    // lower part of the print stays free of red.
    EXPECT_GT(RedPixels(im, QRect(p.x + 10, p.y + 10, 40, 30)), 10) << p.number;
    EXPECT_EQ(RedPixels(im, QRect(p.x, p.y + 60, 140, 35)), 0) << p.number;
  }
}

TEST_F(LayoutPicture, EdgeLayouts) {
  // A print beyond the paper is cut off at its edge.
  TChannelLayout wide = v;
  wide.kesimboyu = 200;
  EXPECT_EQ(LayoutPreview(wide, false).Size(), QSize(200, 210));
  // Prints far larger than the paper: only the paper's part is made.
  TChannelLayout huge = v;
  // Huge prints must not make a huge image; the first print covers the whole sheet up to
  // (469,209).
  huge.baskieni = huge.baskiboyu = std::numeric_limits<int>::max();
  huge.stepX = huge.stepY = 30;
  const QImage cut = LayoutPreview(huge, true).Q();
  EXPECT_EQ(cut.size(), QSize(470, 210));
  EXPECT_TRUE(Blue(cut, 469, 209));
  // (15,14) is the first print at (5,4) plus the number's offset of 10.
  EXPECT_GT(RedPixels(cut, QRect(15, 14, 40, 30)), 10);
  // No page: nothing to show.
  TChannelLayout none = v;
  none.rulo = 0;
  EXPECT_TRUE(LayoutPreview(none, false).IsNull());
  // Prints of 1 mm have no picture; the paper alone remains.
  TChannelLayout tiny = v;
  tiny.baskiboyu = 1;
  EXPECT_TRUE(White(LayoutPreview(tiny, false).Q(), 5, 4));
  // Missing picture files: plain paper and grey prints.
  QDir("img").removeRecursively();
  const QImage plain = LayoutPreview(v, false).Q();
  EXPECT_TRUE(White(plain, 0, 0));
  // With no files, the first print's corner at (5,4) is drawn in flat grey 160.
  EXPECT_EQ(plain.pixelColor(5, 4), QColor(160, 160, 160));
}

TEST(ColourPreview, StartsFromTheUnchangedSample) {
  QImage sample(32, 24, QImage::Format_RGB888);
  // A gradient, so that any change of colour changes some pixel.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) sample.setPixelColor(x, y, QColor(x * 8, y * 10, (x ^ y) * 8));
  const QImage before = sample.copy();
  // Only the third argument differs (4 against 2), and it must give a different picture.
  const QImage four = ColourPreview(sample, 10, 4, 20, 10);
  const QImage two = ColourPreview(sample, 10, 2, 20, 10);
  EXPECT_EQ(sample, before);
  EXPECT_NE(four, two);
  EXPECT_EQ(ColourPreview(sample, 10, 2, 20, 10), two);
  EXPECT_TRUE(ColourPreview(QImage(), 1, 2, 3, 4).isNull());
}

}  // namespace
}  // namespace station
