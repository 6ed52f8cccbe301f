/*
 * Builds the batch markers for a send and the crop file names in the TEMP folder, drawing job
 * numbers until one has no crop file yet.
 */
#include "station/biometric/biometricsend.h"

#include <QDir>
#include <QFileInfo>

#include "db/printqueue.h"

namespace station {

QStringList SendMarkers(int rows) {
  if (rows <= 0) return {};
  if (rows == 1) return {db::CutMarkerText(db::TCutMarker::cmStartEnd)};
  return {db::CutMarkerText(db::TCutMarker::cmStart), db::CutMarkerText(db::TCutMarker::cmEnd)};
}

QString CropFile(const QString& tempFolder, int jobNumber) {
  return QDir(tempFolder).filePath(QString::number(jobNumber) + QStringLiteral(".jpg"));
}

int DrawCropJobNumber(const QString& tempFolder) {
  constexpr int kDraws = 1000;
  int number = db::JobNumber();
  // The first draw counts too, so at most 1000 numbers are drawn; the last one is returned even if
  // its file exists.
  for (int i = 1; i < kDraws && QFileInfo::exists(CropFile(tempFolder, number)); ++i)
    number = db::JobNumber();
  return number;
}

}  // namespace station
