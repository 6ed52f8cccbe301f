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

}  // namespace
}  // namespace station
