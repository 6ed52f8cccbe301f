/*
 * Checks the channel rules: which names need a duplicate check on save, which characters the
 * settings field accepts, and the same channel label texts as the channel-info test.
 */
#include "station/channelrules.h"

#include <gtest/gtest.h>

#include "station/channelinfo.h"

namespace station {
namespace {

TEST(ChannelRules, NamesToCheck) {
  // A new channel: the typed name and, for a biometric one, the stored name.
  EXPECT_EQ(NamesToCheck("X", "Bio - X", false, "Y"), (QStringList{"X", "Bio - X"}));
  // When the typed and stored names are equal, the name is listed only once.
  EXPECT_EQ(NamesToCheck("X", "X", false, "X"), QStringList{"X"});
  // Editing with the name unchanged needs no check; a case-only change does.
  EXPECT_TRUE(NamesToCheck("X", "X", true, "X").isEmpty());
  // The comparison with the old name is case-sensitive, so "x" against "X" counts as changed and
  // must be checked.
  EXPECT_EQ(NamesToCheck("x", "x", true, "X"), QStringList{"x"});
  // The typed name equals the old one and is skipped, but the stored name "Bio - X" differs from
  // it and still needs a check.
  EXPECT_EQ(NamesToCheck("X", "Bio - X", true, "X"), QStringList{"Bio - X"});
}

TEST(ChannelRules, SettingsKeyFilter) {
  // Character 8 is backspace, which must pass so that typed digits can be erased.
  EXPECT_TRUE(AcceptedSettingsKey(QChar(8)));
  for (char c = '1'; c <= '9'; ++c) EXPECT_TRUE(AcceptedSettingsKey(QLatin1Char(c))) << c;
  // Zero is rejected along with the other characters, so only the digits 1 to 9 and backspace get
  // through.
  for (char c : {'0', 'a', '-', ' ', '\r', '.'}) {
    EXPECT_FALSE(AcceptedSettingsKey(QLatin1Char(c))) << int(c);
  }
}

TEST(ChannelInfo, LabelTexts) {
  ChannelInfoInput in;
  in.printerName = "RaveltPDF";
  in.layout.rulo = 152;
  in.layout.kesimboyu = 1000;
  in.layout.baskieni = 100;
  in.layout.baskiboyu = 150;
  in.layout.stepX = 4;
  in.layout.stepY = 5;
  in.kind = ckSheet;
  in.layout.index = true;
  in.kindText = KindWords(in.kind, "");
  ChannelInfoTexts t = ChannelInfo(in);
  EXPECT_EQ(t.printer, QString("Yazıcı       : RaveltPDF"));
  EXPECT_EQ(t.paper, QString("Kağıt Ölçüsü : 152 mm X 1000 mm"));
  EXPECT_EQ(t.printSize, QString("Baski Ebadı  : 100 x 150"));
  // 4 × 5 steps give the 20 in "20adetli".
  EXPECT_EQ(t.package, QString("Paket        : 20adetli Sheet Baskı / İndexli"));

  in.kind = ckPackage;
  in.layout.stepX = 2;
  in.layout.stepY = 3;
  in.kindText = KindWords(in.kind, "");
  EXPECT_EQ(ChannelInfo(in).package, QString("Paket        : 6adetli Paket Baskı"));

  in.kind = ckNormal;
  in.kindText = KindWords(in.kind, "");
  EXPECT_EQ(ChannelInfo(in).package, QString("Paket        : Normal Baskı"));
  EXPECT_EQ(KindWords(7, "Paket Baskı"), QString("Paket Baskı"));
}

}  // namespace
}  // namespace station
