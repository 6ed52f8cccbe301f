// The strip's steps, bounds and texts, and the rebuilding of a picture from
// its unadjusted copy, without a window.
#include "station/widgets/colourstripmodel.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/operations.h"
#include "platform/convert.h"

namespace station {
namespace {

using B = StripButton;
using C = ClickButton;

// Left raises gamma and Right lowers it by toneStep tenths, and Other leaves it as it is. A step
// past 0.1 or 10 stops at that bound: 1 plus 200 tenths would be 21, so it gives "10".
TEST(StripSteps, GammaStaysInsideItsBoundsForAnyToneStep) {
  const struct {
    const char* before;
    ClickButton click;
    int toneStep;
    const char* after;
  } cases[] = {
      // The bounds with a tone step of 1.
      {"9.9", C::Left, 1, "10"},
      {"10", C::Left, 1, "10"},
      {"10", C::Right, 1, "9.9"},
      {"0.2", C::Right, 1, "0.1"},
      {"0.1", C::Right, 1, "0.1"},
      {"0.1", C::Left, 1, "0.2"},
      {"1", C::Other, 1, "1"},
      // Steps that would cross them stop at the bound.
      {"0.2", C::Right, 2, "0.1"},
      {"0.3", C::Right, 5, "0.1"},
      {"9.9", C::Left, 2, "10"},
      {"1", C::Left, 200, "10"},
      {"1", C::Left, 3, "1.3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteppedCaption(B::Gamma, c.before, c.click, 5, c.toneStep), c.after)
        << c.before << " step " << c.toneStep;
}

TEST(StripSteps, GammaWalksThroughEveryTenthWithoutDrift) {
  QString g = "1";
  // Ninety single steps from 1 must each equal tenths/10 when read back, so the caption arithmetic
  // must not build up floating error.
  for (int tenths = 11; tenths <= 100; ++tenths) {
    g = SteppedCaption(B::Gamma, g, C::Left, 5, 1);
    ASSERT_EQ(platform::StrToFloat(g), static_cast<long double>(tenths) / 10) << g.toStdString();
  }
  EXPECT_EQ(g, "10");
  // Only 99 steps are needed to get from 10 down to 0.1; the other 21 show that the lower bound
  // holds.
  for (int i = 0; i < 120; ++i) g = SteppedCaption(B::Gamma, g, C::Right, 5, 1);
  EXPECT_EQ(g, "0.1");
}

// Colours move by the fourth argument (5) and contrast by the tone step, with no clamp: eight
// Right steps from 0 reach -40.
TEST(StripSteps, ColoursAndContrastHaveNoBounds) {
  QString yellow = "0";
  for (int i = 0; i < 8; ++i) yellow = SteppedCaption(B::Yellow, yellow, C::Right, 5, 1);
  EXPECT_EQ(yellow, "-40");
  EXPECT_EQ(SteppedCaption(B::Cyan, "0", C::Left, 5, 1), "5");
  EXPECT_EQ(SteppedCaption(B::Cyan, "5", C::Right, 5, 1), "0");
  EXPECT_EQ(SteppedCaption(B::Magenta, "5", C::Other, 5, 1), "5");
  EXPECT_EQ(SteppedCaption(B::Contrast, "0", C::Right, 5, 3), "-3");
  EXPECT_EQ(SteppedCaption(B::Contrast, "-3", C::Left, 5, 1), "-2");
  EXPECT_EQ(SteppedCaption(B::Contrast, "-3", C::Other, 5, 1), "-3");
  // The third caption is yellow and the fourth is gamma.
  EXPECT_EQ(ValuesOf(StripCaptions{"10", "0", "-5", "1.2", "-2"}).yellow, -5);
  EXPECT_DOUBLE_EQ(ValuesOf(StripCaptions{"10", "0", "-5", "1.2", "-2"}).gamma, 1.2);
}

// Builds a repeatable random RGB picture for each seed, three bytes per pixel, filled one row at a
// time.
imaging::Image Noise(int w, int h, unsigned seed) {
  imaging::Image img(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w * 3; ++x) p[x] = static_cast<uchar>(rng());
  }
  return img;
}

TEST(AdjustablePicture, CorrectionsAlwaysStartFromTheUnadjustedPicture) {
  const imaging::Image original = Noise(64, 48, 3);
  AdjustablePicture view;
  view.Place(original);

  // Start values: every pixel as it was.
  ApplyColourAdjustments(view, StripCaptions());
  EXPECT_EQ(view.Picture(), original);
  ASSERT_TRUE(view.HasUnadjusted());

  // Cyan 5 lowers red by 5 and nothing else; back to 0 gives the original.
  ApplyColourAdjustments(view, StripCaptions{"5", "0", "0", "1", "0"});
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uchar* a = original.Row(y) + 3 * x;
      const uchar* b = view.Picture().Row(y) + 3 * x;
      // Red drops by 5 and stops at 0, so a red of 3 becomes 0.
      ASSERT_EQ(b[0], std::max(0, a[0] - 5));
      ASSERT_EQ(b[1], a[1]);
      ASSERT_EQ(b[2], a[2]);
    }
  // If corrections were stacked, that 0 could not go back to 3. An exact return shows that each
  // apply starts again from the unadjusted copy.
  ApplyColourAdjustments(view, StripCaptions());
  EXPECT_EQ(view.Picture(), original);

  // Any road back to earlier values gives exactly their picture, the same as
  // the server's corrections of the unadjusted picture.
  const StripCaptions a{"10", "-5", "-40", "1.3", "2"}, b{"-20", "15", "0", "0.4", "-6"};
  imaging::Image expected = original;
  imaging::ApplyStripCorrections(expected, ValuesOf(a));
  ApplyColourAdjustments(view, a);
  EXPECT_EQ(view.Picture(), expected);
  ApplyColourAdjustments(view, b);
  // Going from a to b and back to a must give exactly a's picture, with nothing left over from b.
  EXPECT_NE(view.Picture(), expected);
  ApplyColourAdjustments(view, a);
  EXPECT_EQ(view.Picture(), expected);
  EXPECT_EQ(view.Uncorrected(), original);
}

TEST(AdjustablePicture, ANewPictureIsNeverCorrectedWithTheOldOne) {
  AdjustablePicture view;
  // With no picture placed, applying must leave the picture null and create no unadjusted copy.
  ApplyColourAdjustments(view, StripCaptions{"5", "0", "0", "1", "0"});  // no picture yet
  EXPECT_TRUE(view.Picture().IsNull());
  EXPECT_FALSE(view.HasUnadjusted());

  view.Place(Noise(30, 20, 1));
  ApplyColourAdjustments(view, StripCaptions{"5", "0", "0", "1", "0"});
  const imaging::Image next = Noise(20, 30, 2);
  view.Place(next);
  // Placing a picture drops the old unadjusted copy; the next apply takes a new one from next,
  // even though its size differs.
  EXPECT_FALSE(view.HasUnadjusted());
  ApplyColourAdjustments(view, StripCaptions());
  EXPECT_EQ(view.Picture(), next);
  ApplyColourAdjustments(view, StripCaptions{"0", "0", "0", "2", "0"});
  imaging::Image expected = next;
  // Gamma 2 on the new picture must match GammaCorrect applied to next directly.
  imaging::GammaCorrect(expected, 2);
  EXPECT_EQ(view.Picture(), expected);
}

}  // namespace
}  // namespace station
