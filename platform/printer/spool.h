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
  // Takes the records from end on off the file again; when even that fails
  // the file takes nothing more.
  void CutBack(qint64 end);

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
// Every completion record also goes to the document's row list beside it
// (RowListPathFor): once a share is complete its rows leave the queue, and
// then only these records know them, so a damaged or lost spool file still
// names every row whose pages cannot be read back, and a completion record
// lost from the file is taken from the list.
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
  void counted(const SpoolShares& shares);
  // Appends a completion record to the row list, made when missing.
  void list(const QList<QByteArray>& record);
  QFile file_;
  SpoolRecords records_;
  QFile list_;  // the row list, made with the first completion record
  SpoolRecords listed_;
  qint32 pages_ = 0;            // the pages written, repeats included
  qint32 lastPage_ = -1;        // the number of the page whose pixels were written last
  QHash<qint32, int> pagesOf_;  // the pages written of each share
};

// A completion record: the shares it completes and the writer's note.
struct SpoolDone {
  QList<qint32> shares;
  QByteArray note;
};

// What a spool file records, without its pixels.
struct SpoolState {
  int version = 0;       // of the file's format; a newer one than ours is kept, not printed
  bool foreign = false;  // its first bytes are not those of our spool files
  SpoolHeader header;
  QList<SpoolShares> pages;     // the shares of each whole page, in order
  QSet<qint32> complete;        // the shares whose completion record is there
  QHash<qint32, int> expected;  // the pages of each complete share, as its record says
  QHash<qint32, int> read;      // the pages of each share that could be read back
  QList<QByteArray> notes;      // the notes of the completion records, in order
  QList<SpoolDone> done;        // the completion records (from version 4 on)
  int job = 0;                  // the CUPS job created for the document; 0: none yet
  bool sent = false;            // the scheduler has accepted the document
  qint64 end = 0;               // where the last whole record ends
  bool damaged = false;         // a record failed its check or was cut off
  int unreadable = 0;           // the damaged stretches with whole records after them

  // True when the share is complete and all its pages could be read back.
  [[nodiscard]] bool Whole(qint32 share) const;
  // True when every share the page carries is whole.
  [[nodiscard]] bool Prints(const SpoolShares& page) const;
  [[nodiscard]] int PagesToPrint() const;
};

// The row list beside a spool file: a copy of each of its completion records.
QString RowListPathFor(const QString& spoolPath);

// Reads a spool file's records, checking each one: a record that a crash cut
// off or a disk spoilt is passed over and the next whole one found again
// (files of version 1 to 3, which carry no checks, are read up to the first
// cut record). False when it is no spool file of ours, a newer one, or its
// header cannot be read.
bool ReadSpoolState(QIODevice& in, SpoolState& state);
// Takes into state the completion records of the row list at listPath that
// the spool file lacks, and the CUPS job it records (a missing list adds
// nothing); the damaged ones are passed over.
void AddRowList(const QString& listPath, SpoolState& state);

// What a kept document says of a completion record, handed back to the
// program that wrote it; or of a share whose completion record may be among
// the damaged records (note empty).
struct KeptNote {
  QByteArray note;
  QList<qint32> rows;  // the queue rows its pages carry, as far as they could be read
  bool prints = true;  // false: not all its pages can be read back, and none of them prints
  int pages = 0;       // of its shares, as its record says (a row printed page by page: its copies)
};
using KeptNoteHandler = std::function<void(const KeptNote&)>;

// A document whose pages cannot be read back as its check pass found them.
class SpoolUnreadable : public PrinterError {
 public:
  using PrinterError::PrinterError;
};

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
  // Its completion records, each with whether its pages print.
  [[nodiscard]] QList<KeptNote> Notes() const;
  // Prints the pages that print as one CUPS job and deletes the file with
  // its PDF; returns the job id, 0 when no page prints. A job recorded in
  // the file is asked about first: a document that the scheduler already
  // holds is not sent again. Throws PrinterError, keeping the file, when it
  // cannot be printed now. A file that is not ours is left where it is; one
  // of ours that cannot be read or rendered is set aside in the folder
  // "damaged" beside it, under its own name, and blocks nothing behind it.
  // What the operator should know of it is in Said() then.
  int Print();
  [[nodiscard]] const QString& Said() const { return said_; }
  // Records that this CUPS job holds, or is about to hold, the document.
  void RecordJob(int job);
  // Deletes the file and its PDF.
  void Remove();

 private:
  void append(quint32 tag, qint32 value);
  QString setAside(const QString& why);
  QFile file_;
  SpoolRecords records_;
  bool locked_ = false;
  bool whole_ = false;
  bool pdfReady_ = false;  // a finished PDF beside it holds its pages that print
  SpoolState state_;
  QString said_;
};

// Prints a closed spool file (ClosedSpool::Print), first handing each of its
// completion records to handleNote (when given). Returns the job id, 0 when
// no page prints, -1 when another process holds the file open.
int PrintSpoolFile(const QString& spoolPath, const KeptNoteHandler& handleNote = {});

// A row list whose spool file is gone (deleted by hand, or lost with its
// disk's folder): none of its pages prints. Hands each of its records to
// handleNote as not printed and removes the list; returns what the operator
// should know of it, empty when the spool file exists after all. A list
// whose document the scheduler took (its job is recorded in the list) is
// removed without a word; while the scheduler cannot be asked, it stays.
QString HandOverOrphanRowList(const QString& listPath, const KeptNoteHandler& handleNote);

}  // namespace platform
