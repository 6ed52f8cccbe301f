#pragma once

// The queue row of one photo cell, built before anything is written: every
// value that could fail to convert (the copies, a strip caption, the zoom,
// the channel's automatic-levels flag) is read here, so a group whose cells
// do not all convert writes no row.

#include <QString>

#include "printjob/queuerecord.h"
#include "printjob/row.h"
#include "station/editor/photocellmodel.h"
#include "station/stationstate.h"

namespace station {

// What a photo-cell row takes from the current channel's row of kanal.
struct ChannelRowValues {
  QString printerid;
  QString aciklama;  // automatic levels, a Boolean text ("-1", "0")
  int sharp = 0;
  int hue = 0;
  int sat = 0;
  TChannelLayout layout;
};
ChannelRowValues ReadChannelRowValues(const printjob::RowReader& kanal);

// The framing columns from the cell's zoom relative to the fill (line 1 of
// its view-info store, a locale decimal text): zoom, and the two print-size
// divisors, which carry the zoom when it is above 1 and "0" otherwise.
struct ZoomColumns {
  QString zoom;
  QString printersagsol;
  QString printeraltust;
};
ZoomColumns ZoomColumnsOf(const QString& relativeZoom);

// The row of the cell whose photograph is photo, every column but the
// marker: the cell's framing, copies and strip, the channel's values, and
// the batch's kind, channel name and JobNumber; cerceve holds FramePath when
// the batch is framed. Raises platform::ConvertError for a value that does
// not convert.
printjob::TPrintJob CellPrintJob(const CellRecord& cell, const QString& photo,
                                 const ChannelRowValues& channel, const TStationState& state,
                                 bool framed);

}  // namespace station
