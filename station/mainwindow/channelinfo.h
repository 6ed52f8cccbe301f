#pragma once

#include <QString>

#include "station/stationstate.h"

namespace station {

// The words for a channel kind: "Normal Baskı", "Paket Baskı", "Sheet Baskı";
// `previous` for any other kind.
QString KindWords(int kind, const QString& previous);

// The texts of the main window's channel information labels.
struct ChannelInfoTexts {
  QString printer;    // Label2
  QString paper;      // Label4
  QString printSize;  // Label1
  QString package;    // Label3
};

struct ChannelInfoInput {
  QString printerName;
  int kind = 0;
  QString kindText;
  TChannelLayout layout;
};

ChannelInfoTexts ChannelInfo(const ChannelInfoInput& in);

}  // namespace station
