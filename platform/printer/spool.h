#pragma once

#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>
#include <future>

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

// Which queue row a spooled page carries. A share is the part of a document
// that one print of a row makes: its pages, then one completion record
// (SpoolWriter::CompleteShares). A page prints only when every share it
// carries is complete, so a row whose share a crash cut off prints again
// whole from the queue, and nothing of it twice.
struct SpoolShare {
  qint32 share = 0;  // unique within its document
  qint32 row = 0;    // the queue row (Kimlik)
  qint32 copy = 0;   // a row printed page by page: the copy this page is (1 = first)
  qint32 cells = 0;  // a sheet: how many of the row's copies its cells hold
  bool operator==(const SpoolShare&) const = default;
};
using SpoolShares = QList<SpoolShare>;

// Appends whole records to a spool file: a record that cannot be written
// whole (the disk fills, a quota) is cut back off the file and the failure
// thrown as a PrinterError, so no record ever stands behind a cut one.
class SpoolRecords {
 public:
  explicit SpoolRecords(QFile& file) : file_(file) {}
  // Writes the record's pieces at the end of the last whole record, synced
  // to disk when sync is set.
  void Append(const QList<QByteArray>& pieces, bool sync);
  [[nodiscard]] qint64 End() const { return end_; }
  void SetEnd(qint64 end) { end_ = end; }

 private:
  QFile& file_;
  qint64 end_ = 0;
  bool broken_ = false;  // a cut record could not be taken off: nothing more goes in
};

// The spool file of one open document: a header, then its records: each
// finished page with the shares it carries (a page printed again refers to
// the one before it), and the completion records, appended and flushed to
// disk before the call returns. The file stays
// locked while it is open, so a recovery in another process leaves it alone.
class SpoolWriter {
 public:
  // Creates a new spool file in folder (made when missing); throws PrinterError.
  // Every record is written whole or not at all (SpoolRecords): a page that
  // cannot be written throws, and the file holds what it held before.
  SpoolWriter(const QString& folder, const SpoolHeader& header);
  ~SpoolWriter();
  void AddPage(const SpoolPage& page, const SpoolShares& shares = {});
  // The page added last once more, with these shares: a copy refers to its
  // page instead of holding the pixels again, so a page printed many times
  // is stored once. Written when it returns, safe on disk with the next
  // completion record.
  void RepeatPage(const SpoolShares& shares);
  // About how many bytes AddPage writes for this page.
  static qint64 PageBytes(const SpoolPage& page);
  // Records that these shares are complete, with the caller's note of what
  // their completion asks of it (handed back by a recovery).
  void CompleteShares(const QList<qint32>& shares, const QByteArray& note);
  // Closes and unlocks the file, which stays on disk.
  void Close();
  QString Path() const { return file_.fileName(); }

 private:
  QFile file_;
  SpoolRecords records_;
};

// What a spool file records, without its pixels.
struct SpoolState {
  int version = 0;  // of the file's format; a newer one than ours is kept, not printed
  SpoolHeader header;
  QList<SpoolShares> pages;  // the shares of each whole page, in order
  QSet<qint32> complete;     // the shares whose completion record is there
  QList<QByteArray> notes;   // the notes of the completion records, in order
  int job = 0;               // the CUPS job created for the document; 0: none yet
  bool sent = false;         // the scheduler has accepted the document
  qint64 end = 0;            // where the last whole record ends

  // True when every share the page carries is complete.
  [[nodiscard]] bool Prints(const SpoolShares& page) const;
  [[nodiscard]] int PagesToPrint() const;
};

// Reads a spool file's records up to the first one a crash cut off. False
// when it is no spool file or a crash cut off its header.
bool ReadSpoolState(QIODevice& in, SpoolState& state);

struct DeflatedPixels;

// The PDF of a document, written page by page as the pages are finished,
// under a temporary name; Finish gives it its own name. Each bitmap is stored
// once, its pixels deflated (lossless) on worker threads.
class PdfDocument {
 public:
  PdfDocument(const QString& pdfPath, const SpoolHeader& header);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  // Draws each bitmap at its own resolution, centred, on a new page. The
  // page is written on a worker thread; a failure to write it is thrown by
  // the next AddPage or by Finish.
  void AddPage(const SpoolPage& page);
  // Completes the file; throws PrinterError when it cannot be written.
  void Finish();
  // The pages written (once Finish returned).
  int Pages() const { return pages_; }

 private:
  void writePage(const SpoolPage& page);
  void wait();
  [[noreturn]] void fail() const;
  void write(const QByteArray& bytes);
  int newObject();
  void writeObject(int number, const QByteArray& body);
  void beginStream(int number, const QByteArray& dictionary, qsizetype length);
  void writeStream(int number, const QByteArray& dictionary, const QByteArray& data);
  void writeStream(int number, const QByteArray& dictionary, const DeflatedPixels& data);
  int imageObject(const QImage& image);

  QString path_;
  QString title_;
  QFile file_;
  QSizeF pagePoints_;          // the page in PDF points
  QSize sheet_;                // the page in placement units
  QList<qint64> offsets_;      // of each object in the file, by its number - 1
  QHash<qint64, int> images_;  // the image object of each bitmap (by cache key)
  QList<int> pageObjects_;
  int pages_ = 0;
  std::future<void> writing_;  // the page being written
};

// The PDF file beside a spool file (it exists only once it is complete).
QString PdfPathFor(const QString& spoolPath);

// Renders the pages of a spool file that print into a PDF at the header's
// page size, each bitmap at its own resolution, centred; returns the number
// of pages (0, and no PDF, when none prints).
int RenderSpoolToPdf(const QString& spoolPath, const QString& pdfPath);

// A closed spool file: a document that a crash left behind, or that the
// scheduler did not take. It is locked against other processes while the
// object lives.
class ClosedSpool {
 public:
  // Throws PrinterError when the file cannot be opened.
  explicit ClosedSpool(const QString& path);
  // False when another process holds the file open: it is not ours to print.
  [[nodiscard]] bool Ours() const { return locked_; }
  // False when it is no spool file, or a crash cut off its header.
  [[nodiscard]] bool Whole() const { return whole_; }
  [[nodiscard]] const SpoolState& State() const { return state_; }
  // Prints the pages that print as one CUPS job and deletes the file with
  // its PDF; returns the job id, 0 when no page prints. A job recorded in
  // the file is asked about first: a document that the scheduler already
  // holds is not sent again. Throws PrinterError, keeping the file, when it
  // cannot be printed now.
  int Print();
  // Records that this CUPS job holds, or is about to hold, the document.
  void RecordJob(int job);
  // Deletes the file and its PDF.
  void Remove();

 private:
  void append(quint32 tag, qint32 value);
  QFile file_;
  SpoolRecords records_;
  bool locked_ = false;
  bool whole_ = false;
  SpoolState state_;
};

// Prints a closed spool file (ClosedSpool::Print), first handing each of its
// completion notes to applyNote (when given). Returns the job id, 0 when no
// page prints, -1 when another process holds the file open.
int PrintSpoolFile(const QString& spoolPath,
                   const std::function<void(const QByteArray&)>& applyNote = {});

}  // namespace platform
