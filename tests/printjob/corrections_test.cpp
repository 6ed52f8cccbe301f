// The corrections of a print change the photograph, never the white paper
// around it that a fitted or zoomed-out view shows.
#include "printjob/corrections.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/imaging/testimages.h"

namespace printjob {
namespace {

using imaging::Image;

// A photograph whose levels lie within 40..190, so that automatic levels
// measured over the cut see the white around it.
Image Photograph(int w, int h) {
  Image img = imaging::test::Photo(w, h, 11);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int i = 0; i < w * 3; ++i) p[i] = uchar(40 + p[i] * 150 / 255);
  }
  return img;
}

// The photograph's print as the corrections made it before the paper was
// kept white: every step over the whole cut.
Image EveryPixelCorrected(Image fitted, const QRect& shown, const TCorrections& c) {
  if (c.sharp > 0) imaging::Sharpen(fitted, c.sharp, 2);
  Image print = imaging::Crop(fitted, shown);
  if (c.levels) imaging::StretchValues(print, imaging::AutoCalcBWValues(print));
  imaging::ApplyStripCorrections(print, c.strip);
  imaging::HSLvar(print, c.hue, c.sat, 1);
  return print;
}

TEST(Corrections, ChangeThePhotographAndLeaveThePaperAroundItWhite) {
  const Image fitted = Photograph(300, 200);
  struct Shown {
    const char* what;
    QRect rect;
  };
  const Shown shownCases[] = {
      {"zoomed out, white all around", QRect(-150, -100, 600, 400)},
      {"fitted, white left and right", QRect(-40, 0, 380, 200)},
      {"fitted, white above and below", QRect(0, -25, 300, 250)},
      {"panned off the bottom right", QRect(60, 50, 300, 200)},
      {"filled, no white", QRect(10, 5, 280, 190)},
  };
  auto with = [](auto change) {
    TCorrections c;
    change(c);
    return c;
  };
  const std::pair<const char*, TCorrections> corrections[] = {
      {"contrast -5", with([](TCorrections& c) { c.strip.contrast = -5; })},
      {"cyan 20", with([](TCorrections& c) { c.strip.cyan = 20; })},
      {"gamma 0.6", with([](TCorrections& c) { c.strip.gamma = 0.6; })},
      {"all, levels, sharpened", with([](TCorrections& c) {
         c.strip = {20, -15, 10, 1.4, 3};
         c.levels = true;
         c.sharp = 8;
         c.hue = 25;
         c.sat = 30;
       })},
  };
  for (const Shown& s : shownCases)
    for (const auto& [name, c] : corrections) {
      SCOPED_TRACE(std::string(s.what) + ", " + name);
      const Image print = CorrectedPrint(fitted, s.rect, c);
      const Image before = EveryPixelCorrected(fitted, s.rect, c);
      ASSERT_EQ(print.Size(), s.rect.size());
      const QRect photo = s.rect.intersected(QRect(QPoint(0, 0), fitted.Size()));
      int whiteWrong = 0, photoWrong = 0;
      for (int y = 0; y < print.Height(); ++y)
        for (int x = 0; x < print.Width(); ++x) {
          const QRgb got = imaging::test::Pixel(print, x, y);
          if (photo.contains(s.rect.topLeft() + QPoint(x, y)))
            photoWrong += got != imaging::test::Pixel(before, x, y);
          else
            whiteWrong += got != qRgb(255, 255, 255);
        }
      EXPECT_EQ(whiteWrong, 0);
      EXPECT_EQ(photoWrong, 0);
    }
}

}  // namespace
}  // namespace printjob
