/*
 * Checks that ChannelInfo builds the printer, paper, print-size and package label texts from a
 * channel's printer name, layout and kind, with KindWords supplying the kind's words.
 */
#include "station/mainwindow/channelinfo.h"

#include <gtest/gtest.h>

namespace station {
namespace {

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
  // The count is stepX × stepY, here 4 × 5 = 20, and a sheet with index set adds "/ İndexli".
  EXPECT_EQ(t.package, QString("Paket        : 20adetli Sheet Baskı / İndexli"));

  in.kind = ckPackage;
  in.layout.stepX = 2;
  in.layout.stepY = 3;
  in.kindText = KindWords(in.kind, "");
  // 2 × 3 gives 6; this package kind shows no index suffix even though index is still true.
  EXPECT_EQ(ChannelInfo(in).package, QString("Paket        : 6adetli Paket Baskı"));

  in.kind = ckNormal;
  in.kindText = KindWords(in.kind, "");
  // A normal kind shows only its words, with no count.
  EXPECT_EQ(ChannelInfo(in).package, QString("Paket        : Normal Baskı"));
  // Kind 7 is none of the three named kinds, and the expected text is the passed words unchanged.
  EXPECT_EQ(KindWords(7, "Paket Baskı"), QString("Paket Baskı"));
}

}  // namespace
}  // namespace station
