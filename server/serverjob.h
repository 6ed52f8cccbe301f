#pragma once

#include <QString>
#include <stdexcept>

#include "printjob/channellayout.h"

namespace server {

// A failure of one print job, with a message for the operator.
class JobError : public std::runtime_error {
 public:
  explicit JobError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// How messages name a job: by its photograph, or as a row that names none.
QString JobName(const QString& photo);

// A refusal of one value of a job's row: the job, the column, the value and
// the reason.
JobError ColumnError(const QString& photo, const QString& column, const QString& value,
                     const QString& reason);

// The job being printed (CurrentJob). Its layout is the server's pixel copy:
// print sizes, gaps and margins in page pixels at 11.8 pixels per
// millimetre, rulo and kesimboyu in tenths of a millimetre, pwidth and
// pheight in tenths until the photograph is prepared, then in pixels.
struct TServerJob {
  QString kanalismi;
  QString yol;
  int printer = 0;
  int scrollX = 0;
  int scrollY = 0;
  double zoom = 1;
  double printersagsol = 0;
  double printeraltust = 0;
  int panelw = 0;
  int panelh = 0;
  int baskiadet = 0;
  bool durum = false;
  int sharp = 0;
  int hue = 0;
  int sat = 0;
  printjob::TChannelLayout layout;
  QString yataykesik;
  QString cerceve;
  bool operator==(const TServerJob&) const = default;
};

// Fills job from row, column by column in the fixed reading order. A text
// column that does not parse raises JobError naming the column and the
// photograph; the fields read before it hold the new row's values, the later
// ones keep the previous job's.
void ReadServerJob(const printjob::RowReader& row, TServerJob& job);

// Reads a locale decimal text column of row, raising JobError when it does
// not parse (the colour values renkK and renkL).
double ReadDecimalColumn(const printjob::RowReader& row, const QString& column);

}  // namespace server
