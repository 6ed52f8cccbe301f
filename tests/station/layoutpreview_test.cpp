/*
 * Checks how LayoutPositions places prints on the paper. A 3 x 2 channel gives six positions,
 * numbered from 1, row by row. Zero or negative columns or rows give none.
 */
#include "station/layoutpreview.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TChannelLayout ThreeByTwo() {
  TChannelLayout v;
  v.rulo = 210;
  v.kesimboyu = 470;
  v.baskieni = 100;
  v.baskiboyu = 150;
  v.stepX = 3;
  v.stepY = 2;
  v.boslukX = 2;
  v.boslukY = 3;
  v.solbosluk = 5;
  v.ustbosluk = 4;
  return v;
}

TEST(LayoutPositions, ThreeByTwoChannelRowByRow) {
  const auto p = LayoutPositions(ThreeByTwo());
  ASSERT_EQ(p.size(), 6u);
  // x step 150 + 2 = 152 from margin 5, giving 5, 157, 309; y step 100 + 3 = 103 from 4, giving 4,
  // 107. Each print is one pixel short of its size: 149 x 99.
  const int xs[] = {5, 157, 309};
  const int ys[] = {4, 107};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i].x, xs[i % 3]);
    EXPECT_EQ(p[i].y, ys[i / 3]);
    EXPECT_EQ(p[i].width, 149);
    EXPECT_EQ(p[i].height, 99);
    EXPECT_EQ(p[i].number, i + 1);
  }
}

TEST(LayoutPositions, NoColumnsOrRowsGivesPaperAlone) {
  for (auto [nx, ny] : {std::pair{0, 2}, {3, 0}, {-1, 1}}) {
    TChannelLayout v = ThreeByTwo();
    v.stepX = nx;
    v.stepY = ny;
    EXPECT_TRUE(LayoutPositions(v).empty()) << nx << " x " << ny;
  }
}

}  // namespace
}  // namespace station
