#pragma once

// Sample jobs shared by the server's tests, its benchmark and its soak.

#include "printjob/queuerecord.h"
#include "printjob/row.h"
#include "server/serverjob.h"

namespace server::test {

// A package job as the multi-photo editor sends it on a 152 x 102 mm channel
// (1 x 1 grid, no gaps): a landscape photograph of 3 : 2 framed whole in a
// panel of its shape.
inline printjob::TPrintJob PackageJob(const QString& channel, const QString& photo,
                                      const QString& marker) {
  printjob::TPrintJob j;
  j.yol = photo;
  j.printer = "-1";
  j.scrollX = j.scrollY = "0";
  j.zoom = "1";
  j.printersagsol = j.printeraltust = "0";
  j.panelw = "237";
  j.panelh = "158";
  j.baskiadet = 1;
  j.renkK = "0";
  j.renkL = "1";
  j.layout.baskieni = j.layout.rulo = 152;
  j.layout.baskiboyu = j.layout.kesimboyu = 102;
  j.layout.pwidth = 1520;
  j.layout.pheight = 1020;
  j.layout.stepX = j.layout.stepY = 1;
  j.orjw = 600;
  j.orjh = 400;
  j.paket = 1;
  j.yataykesik = marker;
  j.kanalismi = channel;
  j.baskinorandom = 12345;
  return j;
}

// The server's copy of a job on that channel, its print size still in
// tenths of a millimetre, framed in the same panel with this zoom and
// print-size divisors.
inline TServerJob FramedJob(const QString& photo, double zoom, double divisor = 0) {
  TServerJob j;
  j.yol = photo;
  j.zoom = zoom;
  j.printersagsol = j.printeraltust = divisor;
  j.panelw = 237;
  j.panelh = 158;
  j.layout.pwidth = 1520;
  j.layout.pheight = 1020;
  return j;
}

// A queue row's colour columns: the strip's five values as given, neutral
// unless set.
class StripColours : public printjob::RowReader {
 public:
  int cyan = 0, magenta = 0, yellow = 0;  // renkR, renkG, renkB
  QString contrast = "0", gamma = "1";    // renkK, renkL
  QString Text(const QString& c) const override {
    return c == "renkL" ? gamma : c == "renkK" ? contrast : "0";
  }
  int Integer(const QString& c) const override {
    return c == "renkR" ? cyan : c == "renkG" ? magenta : c == "renkB" ? yellow : 0;
  }
  bool Boolean(const QString&) const override { return false; }
};

// A queue row's colour columns at their neutral values (gamma as given).
class NeutralColours : public StripColours {};

// A sheet job: 3 columns by 2 rows of 30 x 20 mm prints on a 100 x 80 mm page.
inline printjob::TPrintJob SheetJob(const QString& channel, const QString& photo,
                                    const QString& marker, int copies) {
  printjob::TPrintJob j = PackageJob(channel, photo, marker);
  j.paket = 2;
  j.baskiadet = copies;
  j.layout.rulo = 80;
  j.layout.kesimboyu = 100;
  j.layout.baskieni = 20;  // cells of 30 x 20 mm: columns step by the print length
  j.layout.baskiboyu = 30;
  j.layout.pwidth = 300;
  j.layout.pheight = 200;
  j.layout.stepX = 3;
  j.layout.stepY = 2;
  j.layout.boslukX = j.layout.boslukY = 2;
  j.layout.solbosluk = j.layout.ustbosluk = 1;
  return j;
}

}  // namespace server::test
