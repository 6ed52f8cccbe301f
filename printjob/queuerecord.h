#pragma once

// The print queue record: one row of baskilistesi as both programs read and
// write it.

#include <QString>

#include "db/dataset.h"
#include "printjob/channellayout.h"

namespace printjob {

// One row of baskilistesi. Texts hold numbers as decimal integer text or
// locale decimal text; the layout columns are the channel's, in whole
// millimetres.
struct TPrintJob {
  int Kimlik = 0;
  QString yol;
  QString printer;
  QString scrollX;
  QString scrollY;
  QString zoom;
  QString printersagsol;
  QString printeraltust;
  bool durum = false;
  QString panelw;
  QString panelh;
  int baskiadet = 0;
  int renkR = 0;
  int renkG = 0;
  int renkB = 0;
  QString renkK;
  QString renkL;
  int sharp = 0;
  int hue = 0;
  int sat = 0;
  int kenarlik = 0;
  TChannelLayout layout;
  int orjh = 0;
  int orjw = 0;
  int paket = 0;
  QString yataykesik;
  QString kanalismi;
  int baskinorandom = 0;
  bool biometrik = false;
  QString cerceve;
  bool eye = false;

  bool operator==(const TPrintJob&) const = default;
};

// The current row of a queue dataset; columns the dataset does not declare
// (the server's baskinorandom and eye) read as 0 / false.
TPrintJob ReadPrintJob(db::Dataset& queue);
// Writes every column except Kimlik that the dataset declares into the row
// being appended or edited (the caller calls Append/Edit before and Post after).
void WritePrintJob(db::Dataset& queue, const TPrintJob& job);

bool IsTerminateRow(const TPrintJob& job);      // yataykesik is "sonlandır"
bool IsCloseDocumentRow(const TPrintJob& job);  // paket is 5

}  // namespace printjob
