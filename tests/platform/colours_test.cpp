/*
 * Checks StringToColor and ColourNames. Names are read regardless of case, numbers are read as
 * decimal or $ hex, and system colours are read by name or by their $FF-prefixed number. Bad text
 * raises ConvertError quoting it, and every listed name reads back.
 */
#include "platform/colours.h"

#include <gtest/gtest.h>

#include "platform/convert.h"

TEST(Colours, NamesAndNumbers) {
  struct Case {
    const char* id;
    QColor colour;
  };
  // In numbers the lowest byte is red and the third byte is blue: $000000FF and 255 are red, while
  // $00FF0000 and 16711680 are blue. -16777201 is $FF00000F as a signed 32-bit int, 15 above
  // -16777216, so both name clBtnFace.
  const Case cases[] = {
      {"clBlack", QColor(0, 0, 0)},         {"clRed", QColor(255, 0, 0)},
      {"clred", QColor(255, 0, 0)},         {"clNavy", QColor(0, 0, 128)},
      {"clSilver", QColor(192, 192, 192)},  {"clMoneyGreen", QColor(192, 220, 192)},
      {"clSkyBlue", QColor(166, 202, 240)}, {"clBtnFace", QColor(240, 240, 240)},
      {"clWindow", QColor(255, 255, 255)},  {"$000000FF", QColor(255, 0, 0)},
      {"$00FF0000", QColor(0, 0, 255)},     {"$0000FF00", QColor(0, 255, 0)},
      {"255", QColor(255, 0, 0)},           {"16711680", QColor(0, 0, 255)},
      {"$FF00000F", QColor(240, 240, 240)},  // clBtnFace by number
      {"-16777201", QColor(240, 240, 240)},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::StringToColor(c.id), c.colour) << c.id;
  // clNone reads as a fully transparent colour.
  EXPECT_EQ(platform::StringToColor("clNone").alpha(), 0);
}

TEST(Colours, UnknownIdentifierRaisesWithTheText) {
  // Covers empty text, a misspelt name, a name without the cl prefix, and bad hex digits.
  for (const char* bad : {"", "clRedd", "red", "$GG"}) {
    try {
      platform::StringToColor(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::ConvertError& e) {
      EXPECT_TRUE(e.message().contains(QString("'%1'").arg(bad))) << e.what();
    }
  }
}

TEST(Colours, ListHoldsStandardExtendedAndSystemColoursOnce) {
  QStringList names = platform::ColourNames();
  EXPECT_EQ(names.first(), "clBlack");
  // Indices 0 to 15 hold the sixteen standard colours, ending at clWhite, and the extended colours
  // start at 16.
  EXPECT_EQ(names.indexOf("clWhite"), 15);
  EXPECT_EQ(names.indexOf("clMoneyGreen"), 16);
  EXPECT_GT(names.indexOf("clBtnFace"), names.indexOf("clMedGray"));
  // removeDuplicates returns how many names it dropped, so 0 means each name appears once.
  EXPECT_EQ(names.removeDuplicates(), 0);
  for (const QString& n : names) EXPECT_NO_THROW(platform::StringToColor(n)) << n.toStdString();
}
