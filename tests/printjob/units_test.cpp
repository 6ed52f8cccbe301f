// Millimetres, tenths of a millimetre and page pixels.
#include "printjob/units.h"

#include <gtest/gtest.h>

#include <utility>

namespace printjob {
namespace {

TEST(Units, MillimetresAndTenthsRoundHalvesToEven) {
  EXPECT_EQ(MmToPixels(152), 1794);  // Round(1793.6)
  EXPECT_EQ(MmToPixels(102), 1204);  // Round(1203.6)
  EXPECT_EQ(MmToPixels(0), 0);
  EXPECT_EQ(MmToPixels(5), 59);  // 59.0
  // In double 25 x 1.18 is exactly 29.5 and would round to 30; the extended
  // product lies just below the half.
  EXPECT_EQ(TenthsToPixels(25), 29);
  EXPECT_EQ(TenthsToPixels(1520, 2), 897);     // 896.8
  EXPECT_EQ(TenthsToPixels(1520, 0), 1794);    // 0 is no divisor
  EXPECT_EQ(TenthsToPixels(1020, 2.5L), 481);  // 481.44
}

TEST(ChannelRules, PaperWidthToRollHalvesToEven) {
  for (auto [tenths, mm] :
       {std::pair{2100, 210}, {1525, 152}, {1535, 154}, {1524, 152}, {1526, 153}, {0, 0}}) {
    EXPECT_EQ(TenthsToMm(tenths), mm) << tenths;
  }
  EXPECT_EQ(TenthsOfMm(152), 1520);
}

}  // namespace
}  // namespace printjob
