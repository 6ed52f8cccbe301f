/*
 * Checks the pixel operations on synthetic images and the test portrait, against exact expected
 * values and against each other. Some tests give neutral arguments and expect the picture back
 * unchanged; others compare a combined routine, such as the strip corrections or a partial
 * resample, with the separate steps or whole operation it stands for. Each test copies its source
 * before changing it, so the untouched copy serves as the reference. Direction and range checks
 * use flat colours where the expected result can be worked out by hand.
 */
#include "imaging/operations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "imaging/imagefile.h"
#include "testimages.h"

namespace imaging {
namespace {

using test::Photo;
using test::Pixel;

// The portrait is reloaded on each call, so tests never share one image.
Image Portrait() { return Load(test::DataFile("portrait-astronaut.png")); }

TEST(OperationsTest, NeutralArgumentsLeaveEveryPixelAsItWas) {
  const Image original = Portrait();
  const std::vector<std::pair<const char*, std::function<void(Image&)>>> ops = {
      {"intensity", [](Image& i) { Intensity(i, 0, 255, 0, false, true, true, true); }},
      {"gamma", [](Image& i) { GammaCorrect(i, 1.0); }},
      {"contrast", [](Image& i) { Contrast(i, 0.0); }},
      {"hsl", [](Image& i) { HSLvar(i, 0, 0, 0); }},
      {"sharpen", [](Image& i) { Sharpen(i, 0, 2); }},
      {"strip", [](Image& i) { ApplyStripCorrections(i, StripValues{}); }},
      {"resample same size", [](Image& i) { Resample(i, i.Width(), -1); }},
      {"rotate 360", [](Image& i) { Rotate(i, 360); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    Image img = original;
    op(img);
    EXPECT_EQ(img, original);
  }
}

TEST(OperationsTest, FusedStripEqualsTheFiveOperationsInOrder) {
  const Image original = Portrait();
  // A fixed seed makes the twelve rounds the same on every run.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> colour(-8, 8), gamma(1, 100), contrast(-15, 15);
  for (int round = 0; round < 12; ++round) {
    // Colour shifts are steps of 5 from -40 to 40, gamma runs from 0.1 to 10.0 and contrast from
    // -15 to 15.
    const StripValues v{colour(rng) * 5, colour(rng) * 5, colour(rng) * 5, gamma(rng) / 10.0,
                        static_cast<double>(contrast(rng))};
    SCOPED_TRACE(testing::Message() << v.cyan << " " << v.magenta << " " << v.yellow << " "
                                    << v.gamma << " " << v.contrast);
    Image one_by_one = original;
    // Each colour value is passed negated to the one channel it drives, so a positive cyan lowers
    // red.
    Intensity(one_by_one, 0, 255, -v.cyan, false, true, false, false);
    Intensity(one_by_one, 0, 255, -v.magenta, false, false, true, false);
    Intensity(one_by_one, 0, 255, -v.yellow, false, false, false, true);
    GammaCorrect(one_by_one, v.gamma, kRgb);
    Contrast(one_by_one, v.contrast);
    Image fused = original;
    ApplyStripCorrections(fused, v);
    EXPECT_EQ(fused, one_by_one);
  }
}

// The station keeps the unadjusted picture as a copy of the view's picture;
// corrections of the view (run on several threads for a large picture) must
// never reach the copy.
TEST(OperationsTest, CorrectionsNeverTouchACopyOfThePicture) {
  Image view = Photo(2400, 1600);
  const Image unadjusted = view;
  // A second Photo with the same arguments gives the reference, relying on Photo returning the
  // same pixels for the same arguments.
  const Image before = Photo(2400, 1600);
  ApplyStripCorrections(view, {5, 5, 5, 1.2, 3});
  HSLvar(view, 10, 10, 1);
  Sharpen(view, 5, 2);
  EXPECT_EQ(unadjusted, before);
  // Proves the corrections did change the view, so the equality above is not met trivially.
  EXPECT_FALSE(view == before);
}

TEST(OperationsTest, StripValuesMoveTheChannelsTheWayTheButtonsSay) {
  const Image grey(4, 4, false, qRgb(100, 100, 100));
  auto after = [&](StripValues v) {
    Image img = grey;
    ApplyStripCorrections(img, v);
    return Pixel(img, 1, 1);
  };
  // On flat grey 100 each colour value moves its channel by exactly that amount with the opposite
  // sign.
  EXPECT_EQ(after({5, 0, 0, 1, 0}), qRgb(95, 100, 100));     // cyan lowers red
  EXPECT_EQ(after({0, 5, 0, 1, 0}), qRgb(100, 95, 100));     // magenta lowers green
  EXPECT_EQ(after({0, 0, -40, 1, 0}), qRgb(100, 100, 140));  // negative yellow raises blue
  EXPECT_GT(qRed(after({0, 0, 0, 1.5, 0})), 100);            // gamma above 1 brightens
  EXPECT_LT(qRed(after({0, 0, 0, 0.5, 0})), 100);
  EXPECT_LT(qRed(after({0, 0, 0, 1, 3})), 100);  // contrast pushes from the middle
  EXPECT_GT(qRed(after({0, 0, 0, 1, -3})), 100);
  // Gamma must be above zero; zero and negative values are rejected.
  EXPECT_THROW(after({0, 0, 0, 0.0, 0}), std::invalid_argument);
  EXPECT_THROW(after({0, 0, 0, -0.1, 0}), std::invalid_argument);
}

TEST(OperationsTest, HslLightnessOneBrightensSlightlyAndKeepsWhite) {
  Image img = Photo(32, 32);
  img.Row(0)[0] = img.Row(0)[1] = img.Row(0)[2] = 255;
  const Image before = img;
  HSLvar(img, 0, 0, 1);
  EXPECT_EQ(Pixel(img, 0, 0), qRgb(255, 255, 255));
  // Every fifth pixel in each direction is sampled; each channel may rise by at most 6 and never
  // fall.
  for (int y = 1; y < 32; y += 5)
    for (int x = 1; x < 32; x += 5)
      for (int c = 0; c < 3; ++c) {
        const int d = img.Row(y)[x * 3 + c] - before.Row(y)[x * 3 + c];
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 6);
      }
  Image grey(2, 2, false, qRgb(120, 60, 60));
  // Saturation -100 removes all colour, so red and green end equal.
  HSLvar(grey, 0, -100, 0);
  EXPECT_EQ(qRed(Pixel(grey, 0, 0)), qGreen(Pixel(grey, 0, 0)));
  Image red(2, 2, false, qRgb(200, 0, 0));
  HSLvar(red, 120, 0, 0);  // a third of the wheel turns red to green
  EXPECT_EQ(Pixel(red, 0, 0), qRgb(0, 200, 0));
}

TEST(OperationsTest, SharpenRaisesEdgesAndAutoLevelsStretch) {
  Image edge(20, 20, false, qRgb(100, 100, 100));
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 20; ++x)
      edge.Row(y)[x * 3] = edge.Row(y)[x * 3 + 1] = edge.Row(y)[x * 3 + 2] = 150;
  Image sharp = edge;
  Sharpen(sharp, 10, 2);
  // Sharpening overshoots on both sides of the step from 100 to 150 at x = 10.
  EXPECT_LT(qRed(Pixel(sharp, 9, 10)), 100);
  EXPECT_GT(qRed(Pixel(sharp, 10, 10)), 150);
  EXPECT_EQ(Pixel(sharp, 2, 10), Pixel(edge, 2, 10));  // flat areas stay

  // The darkest level is 100 and the brightest 150 in this two-tone image.
  const BWValues bw = AutoCalcBWValues(edge);
  EXPECT_EQ(bw.black, 100);
  EXPECT_EQ(bw.white, 150);
  // The stretch maps 100 to 0 and 150 to 255.
  StretchValues(edge, bw);
  EXPECT_EQ(Pixel(edge, 0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Pixel(edge, 19, 0), qRgb(255, 255, 255));
}

TEST(OperationsTest, RedEyeCorrectsOnlyRedInsideTheEllipse) {
  Image img(40, 20, false, qRgb(220, 30, 30));
  // Blue 200 on row 10 from x = 30 makes those pixels not clearly red.
  for (int x = 30; x < 40; ++x) img.Row(10)[x * 3 + 2] = 200;  // a non-red part inside
  RemoveRedEyes(img, QRect(0, 0, 40, 20));
  // Red drops to the level of the other two channels, 30.
  EXPECT_EQ(Pixel(img, 20, 10), qRgb(30, 30, 30));  // centre corrected
  EXPECT_EQ(Pixel(img, 0, 0), qRgb(220, 30, 30));   // corner lies outside the ellipse
  // (35, 10) is inside the ellipse centred at (20, 10) with half-axes 20 and 10, since (15/20)^2 =
  // 0.5625 < 1, so it is left alone for its colour alone.
  EXPECT_EQ(qRed(Pixel(img, 35, 10)), 220);         // not clearly red: left alone
}

TEST(OperationsTest, RotatePositiveTurnsCounterClockwise) {
  Image img(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.Row(y)[x * 3] = static_cast<uchar>(10 * y + x);
  Image ccw = img;
  Rotate(ccw, 90);
  ASSERT_EQ(ccw.Size(), QSize(2, 3));
  EXPECT_EQ(qRed(Pixel(ccw, 0, 0)), 2);  // the top-right corner goes to the top-left
  // The top-left corner, value 0, ends at the bottom-left.
  EXPECT_EQ(qRed(Pixel(ccw, 0, 2)), 0);
  Image cw = img;
  Rotate(cw, -90);
  EXPECT_EQ(qRed(Pixel(cw, 0, 0)), 10);  // the bottom-left corner goes to the top-left
  Rotate(cw, 90);
  EXPECT_EQ(cw, img);
  Image big = Photo(130, 70);
  Image turned = big;
  // Four quarter turns clockwise give back the picture.
  for (int i = 0; i < 4; ++i) Rotate(turned, -90);
  EXPECT_EQ(turned, big);
  Rotate(turned, 180);
  // A half turn swaps opposite corners.
  EXPECT_EQ(Pixel(turned, 0, 0), Pixel(big, 129, 69));
  // Only multiples of 90 degrees are accepted.
  EXPECT_THROW(Rotate(turned, 45), std::invalid_argument);
}

TEST(OperationsTest, ResampleKeepsAspectForMinusOneAndFlatColoursFlat) {
  Image img(600, 400, false, qRgb(12, 200, 77));
  img.SetDpi(300);
  Resample(img, 179, -1);
  // 179 * 400 / 600 = 119.33, which rounds to 119.
  EXPECT_EQ(img.Size(), QSize(179, 119));
  EXPECT_EQ(img.DpiX(), 300);
  for (int y = 0; y < img.Height(); y += 17)
    for (int x = 0; x < img.Width(); x += 13) ASSERT_EQ(Pixel(img, x, y), qRgb(12, 200, 77));
  Resample(img, -1, 400);
  // From 179 x 119, 400 * 179 / 119 = 601.7, which rounds to 602.
  EXPECT_EQ(img.Size(), QSize(602, 400));
  Image halves(4, 2);
  Resample(halves, 3, -1);  // 1.5 rounds to 2
  EXPECT_EQ(halves.Size(), QSize(3, 2));
  Image halves2(4, 2);
  // Halves round neither always up nor always down: 1.5 and 2.5 both give 2.
  Resample(halves2, 5, -1);  // 2.5 rounds to 2
  EXPECT_EQ(halves2.Size(), QSize(5, 2));
  Resample(img, 50, 50);  // aspect not kept when both sides are given
  EXPECT_EQ(img.Size(), QSize(50, 50));
  EXPECT_THROW(Resample(img, -1, -1), std::invalid_argument);
  // 30000 x 20000 is 600 million pixels.
  EXPECT_THROW(Resample(img, 30000, 20000), std::length_error);  // beyond the pixel limit

  Image frame(100, 100, true, qRgba(0, 0, 0, 0));
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) std::memcpy(frame.Row(y) + x * 4, "\xff\xff\xff\xff", 4);
  Resample(frame, 37, 37);
  EXPECT_EQ(Pixel(frame, 36, 10), qRgba(255, 255, 255, 255));  // no dark fringe from the clear half
  EXPECT_EQ(qAlpha(Pixel(frame, 0, 10)), 0);
}

// A part of a resample, made from the source pixels it reaches, is the
// whole resample's part pixel for pixel: enlarging and reducing, both pass
// orders, alpha, nearest pixel, windows at the edges and inside.
TEST(OperationsTest, ResampledPartIsTheWholeResamplesPart) {
  struct Case {
    QSize source, full;
    QRect window;
    bool alpha;
    Filter filter;
  };
  const Case cases[] = {
      {{60, 40}, {900, 600}, {0, 0, 900, 600}, false, Filter::kHermite},     // the whole
      {{60, 40}, {900, 600}, {431, 277, 90, 61}, false, Filter::kHermite},   // inside
      {{60, 40}, {900, 601}, {0, 540, 57, 61}, false, Filter::kHermite},     // a corner
      {{61, 40}, {603, 900}, {500, 3, 103, 400}, false, Filter::kHermite},   // other pass order
      {{500, 330}, {173, 114}, {40, 30, 50, 41}, false, Filter::kHermite},   // reducing
      {{500, 330}, {1400, 90}, {700, 0, 300, 90}, false, Filter::kHermite},  // one each way
      {{60, 40}, {900, 600}, {100, 100, 77, 88}, true, Filter::kHermite},
      {{60, 40}, {900, 600}, {100, 100, 77, 88}, false, Filter::kNone},
      {{60, 40}, {60, 40}, {10, 10, 20, 20}, false, Filter::kHermite},  // no resample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.full.width() << "x" << c.full.height() << " window "
                                      << c.window.x() << "," << c.window.y());
    Image source = test::Photo(c.source.width(), c.source.height());
    if (c.alpha) {
      source.SetAlpha(true);
      for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
          source.Row(y)[x * 4 + 3] = uchar((x * 37 + y) % 256);
    }
    Image whole = source;
    Resample(whole, c.full.width(), c.full.height(), c.filter);
    // The reach is the source rectangle the window's destination pixels depend on; it must lie
    // inside the source.
    const QRect reach = ResampleReach(c.source, c.full, c.window, c.filter);
    ASSERT_TRUE(QRect(QPoint(0, 0), c.source).contains(reach));
    // Only the cropped reach is given, with its top-left so the part can place it within the full
    // source.
    const Image part =
        ResampledPart(Crop(source, reach), reach.topLeft(), c.source, c.full, c.window, c.filter);
    ASSERT_EQ(part.Size(), c.window.size());
    EXPECT_TRUE(part == Crop(whole, c.window));
  }
  const Image source = test::Photo(60, 40);
  // The window near (400, 300) of 900 x 600 maps to about (27, 20) in the 60 x 40 source, far
  // outside the 5 x 5 crop.
  EXPECT_THROW(ResampledPart(Crop(source, QRect(0, 0, 5, 5)), {0, 0}, {60, 40}, {900, 600},
                             QRect(400, 300, 10, 10)),
               std::invalid_argument);  // the pixels given do not reach the part
}

TEST(OperationsTest, CropOutsideTheImageIsWhite) {
  const Image img(10, 10, false, qRgb(1, 2, 3));
  // Covers x -2 to 3 and y 5 to 12, so two columns on the left and three rows at the bottom fall
  // outside.
  const Image crop = Crop(img, QRect(-2, 5, 6, 8));
  ASSERT_EQ(crop.Size(), QSize(6, 8));
  EXPECT_EQ(Pixel(crop, 0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(Pixel(crop, 2, 0), qRgb(1, 2, 3));
  // Row 5 of the crop is image row 10, one past the last row.
  EXPECT_EQ(Pixel(crop, 2, 5), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace imaging
