/*
 * Turns one queue row into the server's TServerJob: text columns are parsed into integers or
 * decimals, typed columns are read directly, and the channel layout is converted to the server's
 * units. A text column that fails to parse is reported as a JobError naming the column and the
 * row's photograph.
 */
#include "server/serverjob.h"

#include "platform/convert.h"
#include "platform/messages.h"
#include "printjob/units.h"

namespace server {
namespace {

[[noreturn]] void failColumn(const printjob::RowReader& row, const QString& column,
                             const platform::ConvertError& e) {
  // The message always names the row by its yol text, whichever column failed.
  throw JobError(platform::msg::JobColumn(row.Text(QStringLiteral("yol")), column, e.message()));
}

// Parses a text column as an integer. failColumn never returns, so there is no path that ends
// without a value.
int integerText(const printjob::RowReader& row, const QString& column) {
  try {
    return platform::StrToInt(row.Text(column));
  } catch (const platform::ConvertError& e) {
    failColumn(row, column, e);
  }
}

// The server's copy of a layout in whole millimetres: print sizes, gaps and
// margins in page pixels, the paper in tenths of a millimetre.
printjob::TChannelLayout InServerUnits(printjob::TChannelLayout v) {
  // Each of the six sizes is converted in place through its pointer. v is a by-value copy, so the
  // caller's layout keeps its original units.
  for (int* mm : {&v.baskieni, &v.baskiboyu, &v.boslukX, &v.boslukY, &v.solbosluk, &v.ustbosluk})
    *mm = printjob::MmToPixels(*mm);
  v.rulo = printjob::TenthsOfMm(v.rulo);
  v.kesimboyu = printjob::TenthsOfMm(v.kesimboyu);
  return v;
}

}  // namespace

QString JobName(const QString& photo) { return platform::msg::Job(photo); }

JobError ColumnError(const QString& photo, const QString& column, const QString& value,
                     const QString& reason) {
  return JobError(platform::msg::JobColumn(photo, column, value + ' ' + reason));
}

double ReadDecimalColumn(const printjob::RowReader& row, const QString& column) {
  try {
    return double(platform::StrToFloat(row.Text(column)));
  } catch (const platform::ConvertError& e) {
    failColumn(row, column, e);
  }
}

void ReadServerJob(const printjob::RowReader& row, TServerJob& job) {
  job.kanalismi = row.Text("kanalismi");
  job.yol = row.Text("yol");
  job.printer = integerText(row, "printer");
  job.scrollX = integerText(row, "scrollX");
  job.scrollY = integerText(row, "scrollY");
  job.zoom = ReadDecimalColumn(row, "zoom");
  job.printersagsol = ReadDecimalColumn(row, "printersagsol");
  job.printeraltust = ReadDecimalColumn(row, "printeraltust");
  job.panelw = integerText(row, "panelw");
  job.panelh = integerText(row, "panelh");
  // These columns use the row's own Integer and Boolean accessors, not text parsing, so failColumn
  // does not wrap their failures.
  job.baskiadet = row.Integer("baskiadet");
  job.durum = row.Boolean("durum");
  job.sharp = row.Integer("sharp");
  job.hue = row.Integer("hue");
  job.sat = row.Integer("sat");
  // The layout is read in the channel's units and then stored only in the converted form.
  job.layout = InServerUnits(printjob::ReadChannelLayout(row));
  job.yataykesik = row.Text("yataykesik");
  job.cerceve = row.Text("cerceve");
}

}  // namespace server
