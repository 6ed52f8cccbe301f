// The photo cell's numbers without a window: the fill, the turn, the view-info
// store, the wheel, the fit box, the copies rules and the recorded values.
#include "station/editor/photocellmodel.h"

#include <gtest/gtest.h>

#include "platform/convert.h"
#include "tests/support/underlocale.h"

namespace station {
namespace {

// A picture whose corner pixels tell where it was turned to.
imaging::Image Marked(int w, int h) {
  imaging::Image img(w, h, false, qRgb(128, 128, 128));
  img.Row(0)[0] = 255;                // top left: red
  img.Row(h - 1)[1] = 255;            // bottom left: green
  img.Row(0)[3 * (w - 1) + 2] = 255;  // top right: blue
  return img;
}

class CellModel : public ::testing::Test {
 protected:
  void SetUp() override {
    state.PrintAreaWidth = 400;
    state.PrintAreaHeight = 270;
    cell.View().SetClientSize(QSize(400, 270));
  }
  TStationState state;
  PhotoCellModel cell{state};
};

TEST_F(CellModel, LandscapeFillsTheWidthAndCutsTopAndBottom) {
  cell.PlacePhoto(Marked(1200, 900), 2, false);
  EXPECT_DOUBLE_EQ(cell.View().Zoom(), 100.0 / 3);
  EXPECT_DOUBLE_EQ(cell.View().ZoomedHeight(), 300);
  EXPECT_EQ(cell.View().ViewY(), 15);
  EXPECT_EQ(cell.View().ViewX(), 0);
  cell.ShowViewInfo(2);
  EXPECT_EQ(cell.ViewInfo(), (QStringList{"33.3333333333333", "1", "0.675", "0.75", "0"}));
  EXPECT_EQ(state.PhotoShortSide, 900);
  EXPECT_EQ(state.PhotoLongSide, 1200);
  EXPECT_EQ(state.CellFillByHeight[2], 0);

  // One wheel notch while the view has the focus: 270 / 900 points.
  EXPECT_TRUE(cell.WheelStep(120, true));
  EXPECT_NEAR(cell.View().Zoom(), 33.6333333333333, 1e-12);
  EXPECT_DOUBLE_EQ(state.WheelZoomDivisor, 900.0 / 270);
  cell.ShowViewInfo(2);
  EXPECT_EQ(cell.ViewInfo()[1], "0.991080277502478");
  EXPECT_EQ(cell.ViewInfo()[0], "33.3333333333333");
  // Without the focus nothing zooms, whatever the delta.
  EXPECT_FALSE(cell.WheelStep(-480, false));
  EXPECT_NEAR(cell.View().Zoom(), 33.6333333333333, 1e-12);
  EXPECT_TRUE(cell.WheelStep(-1, true));
  EXPECT_NEAR(cell.View().Zoom(), 100.0 / 3, 1e-12);
  EXPECT_TRUE(cell.WheelStep(0, true));
  EXPECT_NEAR(cell.View().Zoom(), 100.0 / 3, 1e-12);
}

TEST_F(CellModel, PortraitAndSquareAreTurnedClockwiseAndGiveTheSameNumbers) {
  cell.PlacePhoto(Marked(900, 1200), 0, false);
  const imaging::Image& p = cell.Picture().Picture();
  ASSERT_EQ(p.Size(), QSize(1200, 900));
  EXPECT_EQ(p.Row(0)[3 * 1199 + 0], 255);  // the top left went to the top right
  EXPECT_EQ(p.Row(0)[1], 255);             // the bottom left went to the top left
  cell.ShowViewInfo(0);
  EXPECT_EQ(cell.ViewInfo(), (QStringList{"33.3333333333333", "1", "0.675", "0.75", "0"}));
  EXPECT_EQ(cell.Record().orjw, 1200);
  EXPECT_EQ(cell.Record().orjh, 900);

  cell.PlacePhoto(Marked(1000, 1000), 1, false);
  EXPECT_EQ(cell.Picture().Picture().Row(0)[1], 255);
  EXPECT_EQ(state.CellFillByHeight[1], 0);  // 0.675 is not above 1
}

TEST_F(CellModel, TheFillSideFollowsTheAspects) {
  const struct {
    QSize area;
    int byHeight;
    double zoom;
  } cases[] = {
      {{400, 300}, 0, 100.0 / 3},  // equal aspects fit the width
      {{400, 400}, 1, 400.0 / 9},  // a squarer area fits the height
      {{400, 200}, 0, 100.0 / 3},
  };
  for (const auto& c : cases) {
    state.PrintAreaWidth = c.area.width();
    state.PrintAreaHeight = c.area.height();
    cell.View().SetClientSize(c.area);
    cell.PlacePhoto(Marked(1200, 900), 4, false);
    EXPECT_EQ(state.CellFillByHeight[4], c.byHeight) << c.area.height();
    EXPECT_DOUBLE_EQ(state.CellFillZoom[4], c.zoom) << c.area.height();
    // The picture covers the whole area.
    EXPECT_GE(cell.View().ZoomedWidth(), c.area.width() - 1e-9);
    EXPECT_GE(cell.View().ZoomedHeight(), c.area.height() - 1e-9);
  }
}

TEST_F(CellModel, FitBoxShowsTheWholePhotographAndFillsAgainByTheStoredSide) {
  state.PrintAreaHeight = 400;
  cell.View().SetClientSize(QSize(400, 400));
  cell.PlacePhoto(Marked(1200, 900), 3, false);
  cell.ShowViewInfo(3);
  ASSERT_EQ(cell.ViewInfo()[4], "1");
  cell.FitBoxClicked(true);
  cell.ShowViewInfo(3);
  EXPECT_GE(platform::StrToFloat(cell.ViewInfo()[1]), 1);
  EXPECT_EQ(cell.View().ShownImageRect(), QRectF(0, 0, 1200, 900));
  cell.FitBoxClicked(false);
  cell.ShowViewInfo(3);
  EXPECT_EQ(cell.ViewInfo()[1], "1");
  EXPECT_EQ(cell.View().ZoomedHeight(), 400);
}

TEST_F(CellModel, RecordedValuesAreTheViewsAndThePrintArea) {
  cell.PlacePhoto(Marked(1200, 900), 0, false);
  cell.WheelStep(1, true);
  cell.WheelStep(1, true);
  cell.View().SetViewX(7);
  cell.ShowViewInfo(0);
  const CellRecord r = cell.Record();
  EXPECT_EQ(r.orjw, 1200);
  EXPECT_EQ(r.scrollX, 7);
  EXPECT_EQ(r.scrollY, cell.View().ViewY());
  EXPECT_EQ(r.zoom, cell.ViewInfo()[1]);
  EXPECT_EQ(r.panelw, 400);
  EXPECT_EQ(r.panelh, 270);
  EXPECT_EQ(r.copies, "1");
  EXPECT_EQ(r.captions, StripCaptions());
  // Panning leaves the zoom line as it is.
  cell.View().SetViewX(0);
  cell.ShowViewInfo(0);
  EXPECT_EQ(cell.ViewInfo()[1], r.zoom);
}

TEST_F(CellModel, AnUnreadablePhotographLeavesNoPictureAndSaysWhy) {
  cell.PlacePhoto(Marked(1200, 900), 0, false);
  cell.PlaceUnreadable(0, "bozuk.jpg", "the file is truncated");
  EXPECT_TRUE(cell.Unreadable());
  EXPECT_TRUE(cell.UnreadableText().contains("bozuk.jpg"));
  EXPECT_TRUE(cell.UnreadableText().contains("truncated"));
  EXPECT_TRUE(cell.Picture().Picture().IsNull());
  cell.ShowViewInfo(0);
  EXPECT_EQ(cell.ViewInfo()[1], "1");
  EXPECT_FALSE(cell.WheelStep(120, false));
  cell.WheelStep(120, true);  // nothing to zoom
  EXPECT_EQ(cell.Record().orjw, 0);
  cell.Empty();
  EXPECT_FALSE(cell.Unreadable());
  EXPECT_THROW(cell.PlacePhoto(Marked(10, 10), 6, false), std::invalid_argument);
}

TEST(CellCopies, MouseRulesAndBanner) {
  using C = ClickButton;
  const struct {
    const char* before;
    ClickButton click;
    const char* field;  // after a click on the copies field
    const char* photo;  // after a click on the photograph
  } cases[] = {
      {"2", C::Right, "1", "0"}, {"2", C::Left, "3", "2"},     {"1", C::Right, "0", "0"},
      {"0", C::Right, "0", "0"}, {"0", C::Left, "1", "1"},     {"0", C::Other, "0", "0"},
      {"5", C::Other, "5", "5"}, {"007", C::Left, "8", "007"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopiesAfterFieldClick(c.before, c.click), c.field) << c.before;
    EXPECT_EQ(CopiesAfterPhotoClick(c.before, c.click), c.photo) << c.before;
  }
  EXPECT_EQ(PassBannerShown("0"), true);
  EXPECT_EQ(PassBannerShown("3"), false);
  for (const char* bad : {"", "99999999999"}) {
    EXPECT_THROW(PassBannerShown(bad), platform::ConvertError) << bad;
    EXPECT_THROW(CopiesAfterFieldClick(bad, C::Left), platform::ConvertError) << bad;
    EXPECT_THROW(CopiesAfterPhotoClick(bad, C::Right), platform::ConvertError) << bad;
  }
}

// Runs only in the child process that the next test starts under a Turkish
// locale: the store's lines and the gamma caption take the decimal comma.
TEST(CellUnderTurkishLocale, DISABLED_WritesDecimalCommas) {
  ASSERT_EQ(platform::DecimalSeparator(), QChar(',')) << "the tr_TR.UTF-8 locale is not installed";
  TStationState state;
  state.PrintAreaWidth = 400;
  state.PrintAreaHeight = 270;
  PhotoCellModel cell(state);
  cell.View().SetClientSize(QSize(400, 270));
  cell.PlacePhoto(Marked(1200, 900), 0, false);
  cell.ShowViewInfo(0);
  EXPECT_EQ(cell.ViewInfo(), (QStringList{"33,3333333333333", "1", "0,675", "0,75", "0"}));
  cell.WheelStep(120, true);
  cell.ShowViewInfo(0);
  EXPECT_EQ(cell.Record().zoom, "0,991080277502478");

  const QString up = SteppedCaption(StripButton::Gamma, "1", ClickButton::Left, 5, 1);
  EXPECT_EQ(up, "1,1");
  EXPECT_EQ(SteppedCaption(StripButton::Gamma, up, ClickButton::Right, 5, 1), "1");
  EXPECT_EQ(SteppedCaption(StripButton::Gamma, "0,2", ClickButton::Right, 5, 2), "0,1");
  EXPECT_DOUBLE_EQ(ValuesOf(StripCaptions{"0", "0", "0", up, "0"}).gamma, 1.1);
}

TEST(CellLocale, CaptionsAndStoreFollowTheLocalesDecimalSeparator) {
  testsupport::ExpectPassUnderLocale("tr_TR.UTF-8", "CellUnderTurkishLocale.*");
}

}  // namespace
}  // namespace station
