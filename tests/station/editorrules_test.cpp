#include "station/channeleditor/editorrules.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(ChannelRules, NamesToCheck) {
  // A new channel: the typed name and, for a biometric one, the stored name.
  EXPECT_EQ(NamesToCheck("X", "Bio - X", false, "Y"), (QStringList{"X", "Bio - X"}));
  EXPECT_EQ(NamesToCheck("X", "X", false, "X"), QStringList{"X"});
  // Editing with the name unchanged needs no check; a case-only change does.
  EXPECT_TRUE(NamesToCheck("X", "X", true, "X").isEmpty());
  EXPECT_EQ(NamesToCheck("x", "x", true, "X"), QStringList{"x"});
  EXPECT_EQ(NamesToCheck("X", "Bio - X", true, "X"), QStringList{"Bio - X"});
}

TEST(ChannelRules, SettingsKeyFilter) {
  EXPECT_TRUE(AcceptedSettingsKey(QChar(8)));
  for (char c = '1'; c <= '9'; ++c) EXPECT_TRUE(AcceptedSettingsKey(QLatin1Char(c))) << c;
  for (char c : {'0', 'a', '-', ' ', '\r', '.'}) {
    EXPECT_FALSE(AcceptedSettingsKey(QLatin1Char(c))) << int(c);
  }
}

TEST(ChannelRules, KeysThatTypeNoCharacterPassTheFilter) {
  EXPECT_TRUE(TypesCharacter(Qt::Key_0, "0"));
  EXPECT_TRUE(TypesCharacter(Qt::Key_Backspace, "\b"));
  EXPECT_TRUE(TypesCharacter(Qt::Key_A, "a"));
  EXPECT_FALSE(TypesCharacter(Qt::Key_Delete, "\x7f"));  // as X gives it
  EXPECT_FALSE(TypesCharacter(Qt::Key_Left, ""));
  EXPECT_FALSE(TypesCharacter(Qt::Key_Tab, "\t"));
}

}  // namespace
}  // namespace station
