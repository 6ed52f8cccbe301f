#pragma once

// A package job as the multi-photo editor sends it on a 152 x 102 mm channel
// (1 x 1 grid, no gaps): a landscape photograph of 3 : 2 framed whole in a
// panel of its shape. Shared by the server's tests and its benchmark.

#include "db/printqueue.h"

namespace server::test {

inline db::TPrintJob PackageJob(const QString& channel, const QString& photo,
                                const QString& marker) {
  db::TPrintJob j;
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
  j.baskieni = j.rulo = 152;
  j.baskiboyu = j.kesimboyu = 102;
  j.pwidth = 1520;
  j.pheight = 1020;
  j.stepX = j.stepY = 1;
  j.orjw = 600;
  j.orjh = 400;
  j.paket = 1;
  j.yataykesik = marker;
  j.kanalismi = channel;
  j.baskinorandom = 12345;
  return j;
}

}  // namespace server::test
