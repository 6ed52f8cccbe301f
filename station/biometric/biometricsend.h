#pragma once

// The biometric panel's sending, without a window: the batch markers of the
// rows that go out and the crop files in the TEMP folder.

#include <QString>
#include <QStringList>

namespace station {

// The markers of a send of rows rows, in order: one row "basla-bitir", two
// rows "basla" then "bitis", none for no row.
QStringList SendMarkers(int rows);

// The crop file of a job: <temp folder>/<job number>.jpg.
QString CropFile(const QString& tempFolder, int jobNumber);

// A new JobNumber whose crop file is not in the TEMP folder yet, so a crop of
// a job still waiting in the queue under an equal number is never
// overwritten. Gives up after a number of draws and takes the last one.
int DrawCropJobNumber(const QString& tempFolder);

}  // namespace station
