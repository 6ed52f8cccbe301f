/*
 * Checks the range rule that SpinEdit uses: text that reads as a whole number is clamped into the
 * bounds, and any other text gives no value. Then checks how the widget's text, reading, stepping
 * and setting follow that rule.
 */
#include "station/widgets/spinedit.h"

#include <gtest/gtest.h>

#include "platform/convert.h"

namespace station {
namespace {

TEST(SpinEditRange, AWholeNumberTakesTheNearestBoundAndAnyOtherTextNone) {
  struct Case {
    const char* text;
    std::optional<int> value;  // in 1..30
  };
  // Signs, surrounding spaces, leading zeros and values beyond int all clamp rather than fail.
  // Decimals, exponents, inner spaces and empty text give nothing.
  for (const Case& c :
       {Case{"7", 7}, Case{"31", 30}, Case{"0", 1}, Case{"-4", 1}, Case{" 12 ", 12}, Case{"+5", 5},
        Case{"007", 7}, Case{"$1E", 30}, Case{"99999999999", 30}, Case{"-99999999999", 1},
        Case{"2147483648", 30}, Case{"", std::nullopt}, Case{"10,5", std::nullopt},
        Case{"15.2", std::nullopt}, Case{"1e3", std::nullopt}, Case{"abc", std::nullopt},
        Case{"- 3", std::nullopt}}) {
    EXPECT_EQ(ValueInRange(QString::fromUtf8(c.text), 1, 30), c.value) << c.text;
  }
}

TEST(SpinEditRange, StepsAndReadsWithinTheRange) {
  SpinEdit edit(0, 30);
  edit.SetText("45");
  // Reading clamps 45 to 30 without touching the text. The first step from an out-of-range text
  // lands on the bound, not on 46.
  EXPECT_EQ(edit.value(), 30);  // read with the range rule, the text as typed
  EXPECT_EQ(edit.Text(), "45");
  edit.stepBy(1);  // first to the bound
  EXPECT_EQ(edit.Text(), "30");
  edit.stepBy(5);
  EXPECT_EQ(edit.Text(), "30");
  edit.stepBy(-2);
  EXPECT_EQ(edit.Text(), "28");
  edit.SetText("x");
  EXPECT_THROW((void)edit.value(), platform::ConvertError);
  edit.Settle();  // no number: kept as it stands
  EXPECT_EQ(edit.Text(), "x");
  // setValue clamps too: -7 becomes the lower bound 0.
  edit.setValue(-7);
  EXPECT_EQ(edit.Text(), "0");
}

}  // namespace
}  // namespace station
