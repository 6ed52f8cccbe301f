/*
 * Copies one baskilistesi row between a queue dataset and TPrintJob field by field, passing over
 * columns the dataset does not declare, and classifies the rows that end a run or close a
 * document. Reading and writing both go through DatasetRow, and the layout columns go through the
 * shared channel-layout mapper.
 */
#include "printjob/queuerecord.h"

#include "db/printqueue.h"

namespace printjob {

TPrintJob ReadPrintJob(db::Dataset& queue) {
  // PassOver makes undeclared columns read as empty, 0 or false instead of raising, so one reader
  // serves datasets with and without baskinorandom and eye.
  const DatasetRow r(queue, DatasetRow::Missing::PassOver);
  TPrintJob j;
  j.Kimlik = r.Integer("Kimlik");
  j.yol = r.Text("yol");
  j.printer = r.Text("printer");
  j.scrollX = r.Text("scrollX");
  j.scrollY = r.Text("scrollY");
  j.zoom = r.Text("zoom");
  j.printersagsol = r.Text("printersagsol");
  j.printeraltust = r.Text("printeraltust");
  j.durum = r.Boolean("durum");
  j.panelw = r.Text("panelw");
  j.panelh = r.Text("panelh");
  j.baskiadet = r.Integer("baskiadet");
  j.renkR = r.Integer("renkR");
  j.renkG = r.Integer("renkG");
  j.renkB = r.Integer("renkB");
  j.renkK = r.Text("renkK");
  j.renkL = r.Text("renkL");
  j.sharp = r.Integer("sharp");
  j.hue = r.Integer("hue");
  j.sat = r.Integer("sat");
  j.kenarlik = r.Integer("kenarlik");
  j.layout = ReadChannelLayout(r);
  j.orjh = r.Integer("orjh");
  j.orjw = r.Integer("orjw");
  j.paket = r.Integer("paket");
  j.yataykesik = r.Text("yataykesik");
  j.kanalismi = r.Text("kanalismi");
  j.baskinorandom = r.Integer("baskinorandom");
  j.biometrik = r.Boolean("biometrik");
  j.cerceve = r.Text("cerceve");
  j.eye = r.Boolean("eye");
  return j;
}

void WritePrintJob(db::Dataset& queue, const TPrintJob& j) {
  // Kimlik is never set here, so the row keeps whatever value the dataset gives it.
  DatasetRow w(queue, DatasetRow::Missing::PassOver);
  w.SetText("yol", j.yol);
  w.SetText("printer", j.printer);
  w.SetText("scrollX", j.scrollX);
  w.SetText("scrollY", j.scrollY);
  w.SetText("zoom", j.zoom);
  w.SetText("printersagsol", j.printersagsol);
  w.SetText("printeraltust", j.printeraltust);
  w.SetBoolean("durum", j.durum);
  w.SetText("panelw", j.panelw);
  w.SetText("panelh", j.panelh);
  w.SetInteger("baskiadet", j.baskiadet);
  w.SetInteger("renkR", j.renkR);
  w.SetInteger("renkG", j.renkG);
  w.SetInteger("renkB", j.renkB);
  w.SetText("renkK", j.renkK);
  w.SetText("renkL", j.renkL);
  w.SetInteger("sharp", j.sharp);
  w.SetInteger("hue", j.hue);
  w.SetInteger("sat", j.sat);
  w.SetInteger("kenarlik", j.kenarlik);
  WriteChannelLayout(w, j.layout);
  w.SetInteger("orjh", j.orjh);
  w.SetInteger("orjw", j.orjw);
  w.SetInteger("paket", j.paket);
  w.SetText("yataykesik", j.yataykesik);
  w.SetText("kanalismi", j.kanalismi);
  w.SetInteger("baskinorandom", j.baskinorandom);
  w.SetBoolean("biometrik", j.biometrik);
  w.SetText("cerceve", j.cerceve);
  w.SetBoolean("eye", j.eye);
}

bool IsTerminateRow(const TPrintJob& job) {
  // Compares the classified yataykesik marker rather than the raw text, so the marker spelling is
  // decided only by db::ClassifyCutMarker.
  return db::ClassifyCutMarker(job.yataykesik) == db::TCutMarker::cmTerminate;
}

// A row whose paket equals db::kCloseDocumentPaket closes the current document.
bool IsCloseDocumentRow(const TPrintJob& job) { return job.paket == db::kCloseDocumentPaket; }

}  // namespace printjob
