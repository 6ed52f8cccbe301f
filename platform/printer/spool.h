#pragma once

#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <functional>

#include "platform/printer/cups.h"

namespace platform {

// What a spooled document needs to be printed again after a restart.
struct SpoolHeader {
  QString destination;
  QString title;
  int pageWidth = 0;   // tenths of a millimetre, the page as rendered
  int pageLength = 0;  // (orientation already applied)
  CupsOptions options;
};

struct SpoolDraw {
  QImage image;
  double dpiX = 0;
  double dpiY = 0;
};
using SpoolPage = QList<SpoolDraw>;

// The spool file of one open document: a header, then each finished page,
// appended and flushed to disk before AddPage returns. The file stays locked
// while it is open, so a recovery in another process leaves it alone.
class SpoolWriter {
 public:
  // Creates a new spool file in folder (made when missing); throws PrinterError.
  SpoolWriter(const QString& folder, const SpoolHeader& header);
  ~SpoolWriter();
  void AddPage(const SpoolPage& page);
  // Closes and unlocks the file, which stays on disk.
  void Close();
  QString Path() const { return file_.fileName(); }

 private:
  void sync();
  QFile file_;
};

// Reads a spool file: its header and every complete page, in order; a page
// that a crash cut off is left out. False when the file is not a spool file.
bool ReadSpool(QIODevice& in, SpoolHeader& header,
               const std::function<void(const SpoolPage&)>& eachPage);

// The PDF of a document, written page by page as the pages are finished.
class PdfDocument {
 public:
  PdfDocument(const QString& pdfPath, const SpoolHeader& header);
  ~PdfDocument();
  // Draws each bitmap at its own resolution, centred, on a new page.
  void AddPage(const SpoolPage& page);
  // Completes the file; throws PrinterError when it cannot be written.
  void Finish();
  int Pages() const { return pages_; }

 private:
  QString path_;
  QPdfWriter writer_;
  QPainter painter_;
  int pages_ = 0;
};

// The PDF file beside a spool file.
QString PdfPathFor(const QString& spoolPath);

// Sends a document's finished PDF as one CUPS job, then deletes it and its
// spool file; returns the job id. Throws PrinterError, keeping the spool file.
int SendDocument(const QString& spoolPath, const QString& pdfPath, const SpoolHeader& header);

// Renders the pages of a spool file into a PDF at the header's page size,
// each bitmap at its own resolution, centred; returns the number of pages
// (0, and no PDF, for a file whose header a crash cut off).
int RenderSpoolToPdf(const QString& spoolPath, const QString& pdfPath,
                     SpoolHeader* header = nullptr);

// Prints a closed spool file as one CUPS job and deletes it; returns the job
// id, or 0 when it held no complete page (it is deleted then too). Throws
// PrinterError, keeping the file, when it cannot be printed now. A file that
// another process holds open is skipped (returns -1).
int PrintSpoolFile(const QString& spoolPath);

}  // namespace platform
