/*
 * Turns a channel's kind and layout into the texts of the main window's four information labels;
 * KindWords keeps the previous text for an unknown kind.
 */
#include "station/mainwindow/channelinfo.h"

namespace station {

QString KindWords(int kind, const QString& previous) {
  switch (kind) {
    case ckNormal:
      return QStringLiteral("Normal Baskı");
    case ckPackage:
      return QStringLiteral("Paket Baskı");
    case ckSheet:
      return QStringLiteral("Sheet Baskı");
    default:
      return previous;
  }
}

ChannelInfoTexts ChannelInfo(const ChannelInfoInput& in) {
  ChannelInfoTexts t;
  t.printer = QStringLiteral("Yazıcı       : ") + in.printerName;
  t.paper =
      QStringLiteral("Kağıt Ölçüsü : %1 mm X %2 mm").arg(in.layout.rulo).arg(in.layout.kesimboyu);
  t.printSize =
      QStringLiteral("Baski Ebadı  : %1 x %2").arg(in.layout.baskieni).arg(in.layout.baskiboyu);
  const QString head = QStringLiteral("Paket        : ");
  if (in.kind == ckNormal) {
    t.package = head + in.kindText;
  } else {
    // For any kind but normal the count is stepX times stepY: 2 and 3 with kindText "Paket Baskı"
    // give "6adetli Paket Baskı".
    t.package = head + QString::number(in.layout.stepX * in.layout.stepY) +
                QStringLiteral("adetli ") + in.kindText;
    if (in.kind == ckSheet && in.layout.index) t.package += QStringLiteral(" / İndexli");
  }
  return t;
}

}  // namespace station
