/*
 * Checks that Round takes exact halves to the even neighbour, that Trunc drops the fraction toward
 * zero, and that values with no qint64 equivalent raise ConvertError.
 */
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/convert.h"

TEST(Rounding, RoundHalvesToEvenTruncTowardZero) {
  struct Case {
    long double value;
    qint64 round, trunc;
  };
  // Halves on either side of zero go to the even integer, so 1799.5 and 1800.5 both round to 1800,
  // while 2.5001 lies past the half and gives 3.
  const Case cases[] = {
      {0.5L, 0, 0},
      {1.5L, 2, 1},
      {2.5L, 2, 2},
      {3.5L, 4, 3},
      {-0.5L, 0, 0},
      {-1.5L, -2, -1},
      {-2.5L, -2, -2},
      {2.4999L, 2, 2},
      {2.5001L, 3, 2},
      {-2.9L, -3, -2},
      {0.0L, 0, 0},
      {7.0L, 7, 7},
      {1799.5L, 1800, 1799},
      {1800.5L, 1800, 1800},
      {4503599627370497.5L, 4503599627370498, 4503599627370497},  // beyond double's precision
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Round(c.value), c.round) << double(c.value);
    EXPECT_EQ(platform::Trunc(c.value), c.trunc) << double(c.value);
  }
}

TEST(Rounding, OutOfRangeRaises) {
  EXPECT_THROW(platform::Round(std::numeric_limits<long double>::quiet_NaN()),
               platform::ConvertError);
  // 1e30 is far outside qint64, so it raises as NaN and infinity do.
  EXPECT_THROW(platform::Round(1e30L), platform::ConvertError);
  EXPECT_THROW(platform::Trunc(-std::numeric_limits<long double>::infinity()),
               platform::ConvertError);
}
