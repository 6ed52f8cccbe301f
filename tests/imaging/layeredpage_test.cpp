/*
 * Checks that a LayeredPage stacks its layers in the order they are added, blends each by its
 * alpha and clips them to the page, and that DrawText paints only the colours its style allows.
 * The first test builds a page from blank layers and a PNG written to a temporary folder, then
 * merges everything into the page and samples single pixels. The second test collects the set of
 * colours an image holds, to tell hard-edged text from antialiased text.
 */
#include "imaging/layeredpage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <set>

#include "imaging/imagefile.h"
#include "testimages.h"

namespace imaging {
namespace {

using test::Pixel;

TEST(LayeredPageTest, LayersMergeInOrderWithAlphaAndAreCutAtThePageEdge) {
  QTemporaryDir dir;
  Image frame(10, 10, true, qRgba(0, 0, 0, 0));
  std::memcpy(frame.Row(0), "\x00\x00\xff\xff", 4);      // opaque blue corner
  std::memcpy(frame.Row(1) + 4, "\xff\x00\x00\x80", 4);  // half-transparent red
  Save(frame, dir.filePath("frame.png"));

  LayeredPage page(20, 10);
  // The page's resolution must survive the merge, as the check on DpiX below shows.
  page.Page().SetDpi(300);
  page.AddBlankLayer(QSize(8, 8), QPoint(0, 0), qRgb(0, 255, 0));
  // It covers x 15 to 22 and y 5 to 12, so only x 15 to 19 and y 5 to 9 lie on the 20 x 10 page.
  page.AddBlankLayer(QSize(8, 8), QPoint(15, 5), qRgb(9, 9, 9));  // reaches beyond the page
  page.AddLayerFromFile(dir.filePath("frame.png"), QPoint(0, 0));
  page.MergeAll();
  EXPECT_EQ(page.LayerCount(), 1);
  const Image& p = page.Page();
  EXPECT_EQ(p.Size(), QSize(20, 10));
  EXPECT_EQ(p.DpiX(), 300);
  EXPECT_EQ(Pixel(p, 0, 0), qRgb(0, 0, 255));    // frame on top
  EXPECT_EQ(Pixel(p, 5, 5), qRgb(0, 255, 0));    // clear frame shows the layer beneath
  // An alpha of about one half takes 128 of red from the frame and keeps 127 of the green below.
  EXPECT_EQ(Pixel(p, 1, 1), qRgb(128, 127, 0));  // half red over green
  EXPECT_EQ(Pixel(p, 19, 9), qRgb(9, 9, 9));
  // No layer covers x 12: the green one ends at 7 and the frame at 9, so the page's own white
  // shows.
  EXPECT_EQ(Pixel(p, 12, 2), qRgb(255, 255, 255));
}

// Gathers every distinct pixel value, so a test can tell exactly which colours an image holds.
std::set<QRgb> Colours(const Image& img) {
  std::set<QRgb> out;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) out.insert(Pixel(img, x, y));
  return out;
}

TEST(LayeredPageTest, TextWithoutAntialiasingHasOnlyItsOwnColourOnAWhiteStrip) {
  Image img(300, 60, false, qRgb(0, 0, 200));
  TextStyle style;
  style.pixel_height = 25;
  style.colour = qRgb(128, 128, 128);
  style.bold = true;
  style.antialias = false;
  style.opaque = true;
  DrawText(img, QPoint(5, 5), "IMG_0042.JPG", style);
  const std::set<QRgb> colours = Colours(img);
  EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 200), qRgb(255, 255, 255), qRgb(128, 128, 128)}));
  EXPECT_EQ(Pixel(img, 5, 5), qRgb(255, 255, 255));   // the strip starts at the corner
  // The white strip ends exactly pixel_height rows below the text's top.
  EXPECT_EQ(Pixel(img, 5, 5 + 25), qRgb(0, 0, 200));  // and is one cell high
  EXPECT_EQ(Pixel(img, 5, 5 + 24), qRgb(255, 255, 255));

  Image smooth(300, 60, false, qRgb(0, 0, 200));
  style.antialias = true;
  style.opaque = false;
  DrawText(smooth, QPoint(5, 5), "IMG_0042.JPG", style);
  // With antialiasing the glyph edges blend grey into the blue, which adds in-between colours;
  // without the opaque strip no white appears.
  EXPECT_GT(Colours(smooth).size(), 3u);
  EXPECT_EQ(Colours(smooth).count(qRgb(255, 255, 255)), 0u);
}

}  // namespace
}  // namespace imaging
