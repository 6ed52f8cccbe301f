// The photograph rebuilt as the operator framed it: turn, fit, zoom, scroll,
// crop to the view, print size, and the prepared file.
#include "server/preparephoto.h"

#include <gtest/gtest.h>

#include "imaging/imagefile.h"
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
