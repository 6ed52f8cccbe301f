/*
 * Turns a channel row and a photo editor cell into one print queue job. The channel's values are
 * read once into ChannelRowValues, the zoom text becomes three columns, and CellPrintJob fills the
 * job from the cell, the channel and the station state, using the platform helpers to convert
 * numbers to and from text.
 */
#include "station/editor/cellrow.h"

#include "platform/convert.h"

namespace station {

using platform::FloatToStr;
using platform::IntToStr;
using platform::StrToInt;

ChannelRowValues ReadChannelRowValues(const printjob::RowReader& kanal) {
  ChannelRowValues v;
  v.printerid = kanal.Text(QStringLiteral("printerid"));
  v.aciklama = kanal.Text(QStringLiteral("aciklama"));
  v.sharp = kanal.Integer(QStringLiteral("sharp"));
  v.hue = kanal.Integer(QStringLiteral("hue"));
  v.sat = kanal.Integer(QStringLiteral("sat"));
  v.layout = printjob::ReadChannelLayout(kanal);
  return v;
}

ZoomColumns ZoomColumnsOf(const QString& relativeZoom) {
  const long double z = platform::StrToFloat(relativeZoom);
  // The two printer columns repeat the zoom only when it enlarges. Example: "1.5" gives 1.5 in all
  // three columns, while "0.8" gives zoom 0.8 and the text of 0 in both printer columns.
  const QString divisor = FloatToStr(z > 1.0L ? z : 0.0L);
  return {FloatToStr(z), divisor, divisor};
}

printjob::TPrintJob CellPrintJob(const CellRecord& cell, const QString& photo,
                                 const ChannelRowValues& channel, const TStationState& state,
                                 bool framed) {
  printjob::TPrintJob j;
  j.orjw = cell.orjw;
  j.orjh = cell.orjh;
  j.yol = photo;
  j.printer = channel.printerid;
  j.scrollX = IntToStr(cell.scrollX);
  j.scrollY = IntToStr(cell.scrollY);
  const ZoomColumns zoom = ZoomColumnsOf(cell.zoom);
  j.zoom = zoom.zoom;
  j.printersagsol = zoom.printersagsol;
  j.printeraltust = zoom.printeraltust;
  j.panelw = IntToStr(cell.panelw);
  j.panelh = IntToStr(cell.panelh);
  j.baskiadet = StrToInt(cell.copies);
  j.renkR = StrToInt(cell.captions.cyan);
  j.renkG = StrToInt(cell.captions.magenta);
  j.renkB = StrToInt(cell.captions.yellow);
  j.renkK = cell.captions.contrast;
  j.renkL = cell.captions.gamma;
  j.sharp = channel.sharp;
  j.hue = channel.hue;
  j.sat = channel.sat;
  // durum takes the channel's aciklama read as a boolean text; the grid heads that column
  // "autocolor".
  j.durum = platform::StrToBool(channel.aciklama);
  j.layout = channel.layout;
  j.paket = int(state.Kind);
  j.kanalismi = state.BatchChannelName;
  j.baskinorandom = state.JobNumber;
  // Only a framed cell carries the frame path; any other cell keeps the job's default cerceve.
  if (framed) j.cerceve = state.FramePath;
  return j;
}

}  // namespace station
