#include "server/serverjob.h"

#include "platform/convert.h"
#include "printjob/units.h"

namespace server {
namespace {

[[noreturn]] void failColumn(const JobRow& row, const QString& column,
                             const platform::ConvertError& e) {
  throw JobError(QStringLiteral("Print job %1: column %2: %3")
                     .arg(row.Text(QStringLiteral("yol")), column, e.message()));
}

int integerText(const JobRow& row, const QString& column) {
  try {
    return platform::StrToInt(row.Text(column));
  } catch (const platform::ConvertError& e) {
    failColumn(row, column, e);
  }
}

}  // namespace

double ReadDecimalColumn(const JobRow& row, const QString& column) {
  try {
    return double(platform::StrToFloat(row.Text(column)));
  } catch (const platform::ConvertError& e) {
    failColumn(row, column, e);
  }
}

void ReadServerJob(const JobRow& row, TServerJob& job) {
  auto pixels = [&](const char* column) { return printjob::MmToPixels(row.Integer(column)); };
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
  job.baskiadet = row.Integer("baskiadet");
  job.durum = row.Boolean("durum");
  job.sharp = row.Integer("sharp");
  job.hue = row.Integer("hue");
  job.sat = row.Integer("sat");
  job.baskieni = pixels("baskieni");
  job.baskiboyu = pixels("baskiboyu");
  job.rulo = row.Integer("rulo") * 10;
  job.kesimboyu = row.Integer("kesimboyu") * 10;
  job.stepX = row.Integer("stepX");
  job.stepY = row.Integer("stepY");
  job.boslukX = pixels("boslukX");
  job.boslukY = pixels("boslukY");
  job.solbosluk = pixels("solbosluk");
  job.ustbosluk = pixels("ustbosluk");
  job.pwidth = row.Integer("pwidth");
  job.pheight = row.Integer("pheight");
  job.yataykesik = row.Text("yataykesik");
  job.cerceve = row.Text("cerceve");
  job.index = row.Boolean("index");
}

}  // namespace server
