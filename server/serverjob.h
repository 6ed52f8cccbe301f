#pragma once

#include <QString>
#include <stdexcept>

namespace server {

// A failure of one print job, with a message for the operator.
class JobError : public std::runtime_error {
 public:
  explicit JobError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// One queue row as the server reads it, column by name.
class JobRow {
 public:
  virtual ~JobRow() = default;
  virtual QString Text(const QString& column) const = 0;
  virtual int Integer(const QString& column) const = 0;
  virtual bool Boolean(const QString& column) const = 0;
};

// The job being printed (CurrentJob). Sizes are page pixels at 11.8 pixels
// per millimetre, except rulo and kesimboyu (tenths of a millimetre) and
// pwidth, pheight (tenths until the photograph is prepared, then pixels).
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
  int baskieni = 0;
  int baskiboyu = 0;
  int rulo = 0;
  int kesimboyu = 0;
  int stepX = 0;
  int stepY = 0;
  int boslukX = 0;
  int boslukY = 0;
  int solbosluk = 0;
  int ustbosluk = 0;
  int pwidth = 0;
  int pheight = 0;
  QString yataykesik;
  QString cerceve;
  bool index = false;
};

// Fills job from row, column by column in the fixed reading order. A text
// column that does not parse raises JobError naming the column and the
// photograph; the fields read before it hold the new row's values, the later
// ones keep the previous job's.
void ReadServerJob(const JobRow& row, TServerJob& job);

// Reads a locale decimal text column of row, raising JobError when it does
// not parse (the colour values renkK and renkL).
double ReadDecimalColumn(const JobRow& row, const QString& column);

}  // namespace server
