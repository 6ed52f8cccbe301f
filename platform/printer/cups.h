#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform {

// A printing failure with a message that names the printer or file concerned.
class PrinterError : public std::runtime_error {
 public:
  explicit PrinterError(const QString& message)
      : std::runtime_error(message.toStdString()), text(message) {}
  QString text;
};

// One CUPS destination (instances are left out: a queue is one printer).
struct CupsDestination {
  QString name;
  QString makeAndModel;
  bool isDefault = false;
};

// One paper size that a destination offers; sizes in tenths of a millimetre.
struct CupsMedia {
  QString name;   // the CUPS (PWG) media name, e.g. iso_a4_210x297mm
  QString label;  // the name shown to the operator
  int width = 0;
  int length = 0;
};

using CupsOptions = QList<QPair<QString, QString>>;

// The destinations of the scheduler in force (CUPS_SERVER, client.conf or the
// local one), sorted by name; empty when no scheduler answers in time.
QList<CupsDestination> CupsDestinations();

// The papers a destination offers, and its default paper.
QList<CupsMedia> CupsMediaList(const QString& destination);
std::optional<CupsMedia> CupsDefaultMedia(const QString& destination);

// Sends one PDF file to a destination as one job; returns the job id. The
// job is created first and created(id) is called before its document goes,
// so that the caller can record which job holds it. Throws PrinterError when
// the scheduler cannot be reached, the destination is unknown or the job is
// refused; never waits longer than a few seconds for an answer that does
// not come. A job whose document was refused is cancelled.
int CupsPrintPdf(const QString& destination, const QString& title, const QString& pdfPath,
                 const CupsOptions& options, const std::function<void(int)>& created = {});

// What the scheduler knows of a job.
struct CupsJobInfo {
  bool found = false;     // the scheduler knows the job
  int documents = 0;      // documents it has accepted for the job
  bool finished = false;  // completed, cancelled or aborted
};
// Asks the scheduler about a job; throws PrinterError when it cannot be reached.
CupsJobInfo CupsJob(int job);
// Cancels a job that has not finished; throws PrinterError when the
// scheduler cannot be reached.
void CupsCancelJob(int job);

}  // namespace platform
