/*
 * Checks how ViewGeometry places a picture in a client area. The fit modes set the zoom, the
 * offsets stay clamped to the zoomed picture, and a smaller picture is centred. Zooming keeps the
 * client centre on the same image point, and a framing chosen on a preview lands on the same part
 * of a larger original. Each test builds a view from a client size and an image size, applies
 * fits, zooms and offsets, then reads back the zoom, the offsets and the crop and shown
 * rectangles.
 */
#include "imaging/viewgeometry.h"

#include <gtest/gtest.h>

#include <random>

namespace imaging {
namespace {

TEST(ViewGeometryTest, PhotoCellFillOfA1200x900PictureIn400x270) {
  ViewGeometry view(QSize(400, 270), QSize(1200, 900));
  // Fitting the width gives 400 / 1200, a zoom of 33.33 percent. The 900 pixel height then shows
  // as 300, which overflows the 270 high client by 30, and centring splits that into a vertical
  // offset of 15.
  view.FitToWidth();
  view.CenterImage();
  EXPECT_DOUBLE_EQ(view.Zoom(), 100.0 / 3);
  EXPECT_DOUBLE_EQ(view.ZoomedHeight(), 300);
  EXPECT_EQ(view.ViewX(), 0);
  EXPECT_EQ(view.ViewY(), 15);
  // The crop is in image pixels. At 3 image pixels per screen pixel, the offset of 15 and the
  // client height of 270 become a top of 45 and a height of 810, over the full width of 1200.
  EXPECT_EQ(view.CropRect(), QRect(0, 45, 1200, 810));

  // One wheel step: 270 / 900 percentage points, about the centre.
  view.SetZoom(view.Zoom() + 1 / (900.0 / 270));
  // Adding 0.3 percentage points gives 33.6333. The next check is the ratio of the old zoom to the
  // new one, 33.3333 / 33.6333.
  EXPECT_NEAR(view.Zoom(), 33.6333333333, 1e-9);
  EXPECT_NEAR((100.0 / 3) / view.Zoom(), 0.991080277502478, 1e-14);
  // The client centre (200, 135) must still map to the image centre (600, 450), within a pixel and
  // a half, so the step zoomed about the centre.
  EXPECT_NEAR(view.ClientToImage(QPointF(200, 135)).x(), 600, 1.5);
  EXPECT_NEAR(view.ClientToImage(QPointF(200, 135)).y(), 450, 1.5);
}

TEST(ViewGeometryTest, OffsetsAreClampedAndASmallImageIsCentred) {
  ViewGeometry view(QSize(400, 300), QSize(800, 600));
  view.SetZoom(100);
  view.SetViewX(1000);
  view.SetViewY(-5);
  // At 100 percent the picture is 800 wide in a 400 wide client, so the largest horizontal offset
  // is 400 and 1000 is lowered to it. The negative vertical offset is raised to 0.
  EXPECT_EQ(view.ViewX(), 400);
  EXPECT_EQ(view.ViewY(), 0);
  EXPECT_EQ(view.ShownImageRect(), QRectF(400, 0, 400, 300));

  // Both ratios, 400 / 800 and 300 / 600, are one half, so fitting the whole picture gives 50
  // percent and leaves nothing to scroll.
  view.Fit();
  EXPECT_DOUBLE_EQ(view.Zoom(), 50);
  EXPECT_EQ(view.ViewX(), 0);
  view.SetZoom(25);  // zoomed out: centred with white around
  view.SetViewX(30);
  EXPECT_EQ(view.ViewX(), 0);
  // At 25 percent the picture is 200 by 150, centred in the 400 by 300 client with 100 and 75 to
  // spare on each side. With no overflow, the offset of 30 falls back to 0.
  EXPECT_EQ(view.ImageRectInClient(), QRectF(100, 75, 200, 150));
  // The crop spans the whole client at 4 image pixels per screen pixel: 1600 by 1200 centred on
  // the 800 by 600 picture starts at -400, -300. The shown part, by contrast, is clipped to the
  // picture itself.
  EXPECT_EQ(view.CropRect(), QRect(-400, -300, 1600, 1200));
  EXPECT_EQ(view.ShownImageRect(), QRectF(0, 0, 800, 600));

  view.SetZoom(0);  // ignored
  view.SetZoom(-3);
  EXPECT_DOUBLE_EQ(view.Zoom(), 25);
  // Fitting the height uses 300 / 600, which brings the zoom back to 50 percent.
  view.FitToHeight();
  EXPECT_DOUBLE_EQ(view.Zoom(), 50);
}

TEST(ViewGeometryTest, ZoomKeepsThePointAtTheCentre) {
  ViewGeometry view(QSize(300, 200), QSize(3000, 2000));
  // At 50 percent the 3000 by 2000 picture is 1500 by 1000, so offsets of 400 and 300 lie inside
  // their ranges. The image point under the client centre must stay put within a pixel when the
  // zoom goes to 80.
  view.SetZoom(50);
  view.SetViewX(400);
  view.SetViewY(300);
  const QPointF before = view.ClientToImage(QPointF(150, 100));
  view.SetZoom(80);
  const QPointF after = view.ClientToImage(QPointF(150, 100));
  EXPECT_NEAR(before.x(), after.x(), 1.0);
  EXPECT_NEAR(before.y(), after.y(), 1.0);
}

// The framing crosses from a preview to the original as the zoom relative
// to the fit and the offsets in screen pixels; the server frames a picture
// resampled to the print's size, which need not be a multiple of either.
TEST(ViewGeometryTest, FramingAgreesBetweenPreviewAndOriginal) {
  // A fixed seed makes the thousand random framings per pair the same on every run.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> factor(0.25, 4.0);
  // Offsets reach below 0 and, for many of the zooms, past the largest offset, so clamping is
  // exercised at both ends.
  std::uniform_int_distribution<int> offset(-50, 1500);
  const QSize client(400, 270);
  // The second and third pairs scale by 1.794 and 1.204 on both axes, so preview pixels do not
  // fall on whole original pixels.
  const struct {
    QSize preview, original;
  } pairs[] = {
      {{1200, 900}, {4800, 3600}}, {{1500, 1000}, {2691, 1794}}, {{1000, 1500}, {1204, 1806}}};
  for (const auto& pair : pairs) {
    // k is the number of original pixels per preview pixel, taken from the widths. The heights
    // give the same ratio in each pair, for example 4800 / 1200 = 3600 / 900 = 4.
    const double k = static_cast<double>(pair.original.width()) / pair.preview.width();
    for (int round = 0; round < 1000; ++round) {
      const double f = factor(rng);
      const int x = offset(rng), y = offset(rng);
      // Even rounds fit the whole picture and odd rounds fit its width.
      const bool fit_whole = round % 2 == 0;
      // Both views receive the same calls with the same zoom factor and screen offsets, so only
      // the image size differs between them.
      auto frame = [&](QSize image) {
        ViewGeometry view(client, image);
        fit_whole ? view.Fit() : view.FitToWidth();
        view.CenterImage();
        view.SetZoom(view.Zoom() * f);
        view.SetViewY(y);
        view.SetViewX(x);
        return view;
      };
      const ViewGeometry preview = frame(pair.preview);
      const ViewGeometry original = frame(pair.original);
      const QRectF p = preview.ShownImageRect(), o = original.ShownImageRect();
      SCOPED_TRACE(testing::Message()
                   << pair.original.width() << " factor " << f << " offsets " << x << "," << y);
      // Each edge of the shown part, scaled by k, must match the original's edge to within one
      // preview pixel, which is k original pixels.
      EXPECT_NEAR(p.left() * k, o.left(), k);
      EXPECT_NEAR(p.top() * k, o.top(), k);
      EXPECT_NEAR(p.right() * k, o.right(), k);
      EXPECT_NEAR(p.bottom() * k, o.bottom(), k);
      const QRect pc = preview.CropRect(), oc = original.CropRect();
      EXPECT_NEAR(pc.left() * k, oc.left(), k);
      // The crop width allows twice that: a preview pixel of slack at each of its two edges.
      EXPECT_NEAR(pc.width() * k, oc.width(), 2 * k);
    }
  }
}

}  // namespace
}  // namespace imaging
