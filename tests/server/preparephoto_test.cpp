// The photograph rebuilt as the operator framed it: turn, fit, zoom, scroll,
// crop to the view, print size, and the prepared file.
#include "server/preparephoto.h"

#include <gtest/gtest.h>

#include "imaging/imagefile.h"
#include "platform/convert.h"
#include "serverfixture.h"

namespace server::test {
namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kWhite(255, 255, 255);

class Prepare : public ::testing::Test {
 protected:
  TServerJob Job(const QString& photo, double zoom, double divisor) {
    return FramedJob(photo, zoom, divisor);
  }
  imaging::Image Run(TServerJob& job) {
    WorkingView view;
    PreparePhoto(job, NeutralColours(), view, folder.Path("img/pk.bmp"));
    const imaging::Image saved = imaging::Load(folder.Path("img/pk.bmp"));
    EXPECT_EQ(saved.Size(), view.image.Size());
    EXPECT_NEAR(saved.DpiX(), 300, 0.5);
    return saved;
  }
  ServerFolder folder;
  QString landscape = MakePhoto(folder.Path("l.png"), 600, 400, kRed, kGreen);
};

TEST_F(Prepare, FilledLandscapeIsKeptWholeAtTheLongerPrintSide) {
  TServerJob job = Job(landscape, 1, 0);
  const imaging::Image out = Run(job);
  EXPECT_EQ(job.layout.pwidth, 1794);
  EXPECT_EQ(job.layout.pheight, 1204);
  EXPECT_EQ(out.Size(), QSize(1794, 1196));
  EXPECT_TRUE(Near(At(out, 5, 5), kRed));
  EXPECT_TRUE(Near(At(out, 1788, 1190), kGreen));
}

TEST_F(Prepare, ZoomedInKeepsTheVisiblePartWhereTheOperatorScrolled) {
  TServerJob job = Job(landscape, 0.5, 0);
  imaging::Image out = Run(job);
  EXPECT_EQ(out.Size(), QSize(1794, 1196));  // of a 3588 wide photograph
  EXPECT_TRUE(Near(At(out, 5, 5), kRed));
  EXPECT_TRUE(Near(At(out, 1788, 1190), kRed));  // the left half only

  TServerJob scrolled = Job(landscape, 0.5, 0);
  scrolled.scrollX = 100000;  // clamped to the right edge
  out = Run(scrolled);
  EXPECT_TRUE(Near(At(out, 5, 5), kGreen));
}

TEST_F(Prepare, ZoomedOutShowsThePhotographSmallerWithWhiteAround) {
  TServerJob job = Job(landscape, 2, 2);
  const imaging::Image out = Run(job);
  EXPECT_EQ(job.layout.pwidth, 897);   // 896.8
  EXPECT_EQ(job.layout.pheight, 602);  // 601.8
  // The view shows twice the fitted photograph's width.
  EXPECT_NEAR(out.Width(), 1794, 2);
  EXPECT_TRUE(Near(At(out, 3, 3), kWhite, 0));
  EXPECT_TRUE(Near(At(out, out.Width() / 2 - 20, out.Height() / 2), kRed));
  EXPECT_TRUE(Near(At(out, out.Width() / 2 + 20, out.Height() / 2), kGreen));
}

// The strip's corrections change the photograph; the white paper that a
// zoomed-out or fitted view shows around it stays white in the print, both
// when the whole photograph is fitted and when only its shown part is.
TEST_F(Prepare, StripCorrectionsLeaveThePaperAroundThePhotographWhite) {
  // Middle tones, which every correction changes.
  const QColor warm(200, 90, 60), cool(60, 170, 110);
  const QString landscape = MakePhoto(folder.Path("m.png"), 600, 400, warm, cool);
  const QString wider = MakePhoto(folder.Path("w.png"), 600, 450, warm, cool);
  struct Framed {
    const char* what;
    TServerJob job;
    QPoint paper, photograph;  // print pixels
  };
  const Framed framings[] = {
      {"zoomed out", Job(landscape, 2, 2), {3, 3}, {800, 598}},
      // 4 : 3 in a 3 : 2 panel: the fill's zoom over the fit's is 1.125.
      {"fitted", Job(wider, 1.125, 1.125), {40, 600}, {300, 600}},
  };
  StripColours contrast, cyan, gamma;
  contrast.contrast = "-5";
  cyan.cyan = 20;
  gamma.gamma = platform::FloatToStr(1.3);
  gamma.yellow = 10;
  for (const Framed& f : framings) {
    TServerJob neutral = f.job;
    const QColor uncorrected = At(Run(neutral), f.photograph.x(), f.photograph.y());
    for (const auto& [name, colours] :
         {std::pair{"contrast -5", contrast}, {"cyan 20", cyan}, {"gamma 1.3, yellow 10", gamma}})
      for (const FitWay way : {FitWay::kWhole, FitWay::kShownPart}) {
        SCOPED_TRACE(std::string(f.what) + ", " + name);
        TServerJob job = f.job;
        WorkingView view;
        PreparePhoto(job, colours, view, folder.Path("img/pk.bmp"), way);
        const imaging::Image out = imaging::Load(folder.Path("img/pk.bmp"));
        EXPECT_EQ(At(out, f.paper.x(), f.paper.y()), kWhite);
        EXPECT_EQ(At(out, out.Width() - 1 - f.paper.x(), out.Height() - 1 - f.paper.y()), kWhite);
        EXPECT_NE(At(out, f.photograph.x(), f.photograph.y()), uncorrected);
      }
  }
}

TEST_F(Prepare, PortraitIsTurnedClockwiseFirst) {
  const QString portrait = MakePhoto(folder.Path("p.png"), 400, 600, kRed, kGreen);
  TServerJob job = Job(portrait, 1, 0);
  const imaging::Image out = Run(job);
  EXPECT_EQ(out.Size(), QSize(1794, 1196));
  EXPECT_TRUE(Near(At(out, 900, 5), kRed));  // the left half went up
  EXPECT_TRUE(Near(At(out, 900, 1190), kGreen));
}

TEST_F(Prepare, FailuresNameTheirCause) {
  TServerJob missing = Job(folder.Path("none.jpg"), 1, 0);
  EXPECT_THROW(Run(missing), std::exception);
  TServerJob noPanel = Job(landscape, 1, 0);
  noPanel.panelw = 0;
  try {
    Run(noPanel);
    FAIL();
  } catch (const JobError& e) {
    EXPECT_TRUE(e.message().contains("panel"));
  }
}

}  // namespace
}  // namespace server::test
