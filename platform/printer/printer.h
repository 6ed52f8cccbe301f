#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

#include "platform/printer/cups.h"
#include "platform/printer/devmode.h"
#include "platform/printer/globalmem.h"
#include "platform/printer/spool.h"

namespace platform {

struct OpenDocument;

// A page refused because the spool's disk has no room for it: nothing of
// the page is kept. Ending the open document (its pages leave the disk once
// the scheduler takes them) may make the room.
class SpoolRoomError : public PrinterError {
 public:
  using PrinterError::PrinterError;
};

// The program's printer object: the installed printers (CUPS destinations in
// name order), the current one with its device-mode block, and the print
// document. A document's pages are spooled to a file as each one is finished
// and the whole document goes to CUPS as one PDF job when it ends, at the
// device mode's paper size and orientation. A page drawn with the very
// bitmaps of the page before it (a copy) is stored once: the spool file and
// the PDF refer to the first one.
class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The names of the installed printers, read from CUPS on first use (and
  // again after a while when none were found), plus any that SetPrinter added.
  const QStringList& Printers();

  // The current entry; on first use the default printer is selected: the
  // default destination, or the first destination where none is set.
  // Throws PrinterError when there is no destination.
  int PrinterIndex();
  // -1 starts the default printer afresh with its default device mode; the
  // current index keeps the device mode; another index starts that printer
  // with its default device mode. Throws PrinterError for an index outside
  // the list or when -1 finds no destination.
  void SetPrinterIndex(int index);

  // The current printer's device, driver and port names and the handle of the
  // printer object's own device-mode block (owned by the printer object).
  void GetPrinter(QString& device, QString& driver, QString& port, HGLOBAL& deviceMode);
  // Makes the entry with this device name (and port, where the entry has one)
  // current, adding an entry when none matches, and takes ownership of
  // deviceMode (0 gives the driver's default one); the block held before is
  // freed when it is a different one.
  void SetPrinter(const QString& device, const QString& driver, const QString& port,
                  HGLOBAL deviceMode);
  // The setup file that the current device mode was loaded from, so that a
  // document that cannot begin names it; SetPrinter and SetPrinterIndex
  // forget it.
  void SetDeviceModeFile(const QString& file) { devModeFile_ = file; }

  // The driver's default device mode of an entry (a copy).
  QByteArray DefaultDevMode(int index);
  // True when entry index is a CUPS destination (not only an added name).
  bool IsInstalled(int index);

  // Asks the scheduler for the current printer's papers on a worker thread,
  // so that a BeginDoc that follows on the same printer need not wait for
  // the answer (the same question, asked earlier). Nothing else changes.
  void PrefetchPapers();

  // Documents. Title names the CUPS job; set it before BeginDoc.
  QString Title;
  // Opens a document on the current printer with its first page ready.
  void BeginDoc();
  // Finishes the current page (it is safe on disk when this returns) and
  // starts the next.
  void NewPage();
  // Finishes the last page and sends the document to CUPS as one job, after
  // the documents kept before it (SendKeptDocuments). When sending fails the
  // document stays in the spool folder, is sent by a later SendKeptDocuments,
  // and the error is thrown.
  void EndDoc();
  // Writes the page drawn so far to the spool file now, with the shares of
  // queue rows it carries: it is safe on disk when this returns, before the
  // next page or the end of the document (a copy of the page before is safe
  // with the next completion record, which is all that prints it). The page
  // is complete then; NewPage and EndDoc do not write it again. Throws
  // SpoolRoomError when the page would leave less than the reserve free on
  // the spool's disk, and PrinterError when it cannot be written: either way
  // the page is dropped whole, and the next page or the end of the document
  // writes nothing of it.
  void FlushPage(const SpoolShares& shares = {});
  // Records in the spool file that these shares are complete, with the
  // caller's note of what that asks of it: the pages that carry them print
  // even after a crash. Safe on disk when it returns.
  void CompleteShares(const QList<qint32>& shares, const QByteArray& note);
  // True while a document is open.
  bool Printing() const;
  // Pages finished or being drawn in the open document (1 after BeginDoc).
  int PageNumber() const;
  // The finished pages of the open document that print when it ends: those
  // whose shares are all complete.
  int PagesThatPrint() const;
  // The CUPS job id of the document that EndDoc sent last (0 before).
  int LastJobId() const { return lastJob_; }

  // Draws a bitmap at its natural size (its pixels at dpiX x dpiY dots per
  // inch) centred both ways on the current page, with no margins.
  void DrawImage(const QImage& image, double dpiX, double dpiY);

  // Where open documents are spooled; ProgramFolder()/spool unless set.
  QString SpoolFolder() const;
  void SetSpoolFolder(const QString& folder);
  // What a document leaves free of the spool's disk besides the page being
  // written: this margin for the computer plus the page's own bytes once
  // more (the end of the document finishes its PDF there). A page that would
  // leave less is refused with a SpoolRoomError (the page is not printed).
  static constexpr qint64 kDefaultSpoolReserve = 16LL << 20;
  void SetSpoolReserve(qint64 bytes);

 private:
  struct Entry {
    QString device, driver, port;
    bool installed = false;
    bool isDefault = false;
  };
  void load();
  int defaultIndex();
  void ensureCurrent();
  void startAfresh(int index);
  void requirePrinting(const QString& asked) const;
  QList<CupsMedia> papersOf(const QString& device);

  bool loaded_ = false;
  QElapsedTimer sinceLoad_;
  QList<Entry> entries_;
  QStringList names_;
  int current_ = -1;
  HGLOBAL devMode_ = 0;
  QString devModeFile_;
  std::unique_ptr<OpenDocument> doc_;
  int lastJob_ = 0;
  // The papers of each destination, as the scheduler last told them: a
  // document begun while it is down still names its paper.
  QMap<QString, QList<CupsMedia>> media_;
  // The answer PrefetchPapers awaits, for one destination.
  static constexpr qint64 kPrefetchFreshMs = 10000;
  QString prefetchDevice_;
  QElapsedTimer prefetchAge_;
  std::future<QList<CupsMedia>> prefetch_;
  QString spoolFolder_;
  qint64 spoolReserve_ = kDefaultSpoolReserve;
};

// The program's one printer object (or the one a test installed).
TPrinter& Printer();
// Installs p (not owned) in place of the program's printer; nullptr restores it.
void SetPrinterObject(TPrinter* p);

// Sends the closed documents of the spool folder of Printer(), oldest first:
// those that a crash left behind and those that the scheduler did not take.
// Each document's completion records are first handed to handleNote (when
// given); a document waits while one kept before it for the same printer
// waits. Returns one message per document that could not be sent now (those
// stay for the next call), and what the operator should know of documents
// that were damaged, set aside or not ours. With waiting false the messages
// of the documents that could not be sent now are left out: they were said
// when those documents were kept.
QStringList SendKeptDocuments(const KeptNoteHandler& handleNote = {}, bool waiting = true);

// Draws image on the current page of Printer() at its own resolution (its
// dots per metre; 96 dots per inch when it carries none), centred, no margins.
void PrintImage(const QImage& image);

// The CUPS options of a device mode printing on paper: media (a paper that
// the destination offers by name, else a custom size), orientation, copies,
// quality and colour, as they are sent with a job.
CupsOptions CupsOptionsFor(const DEVMODEW& dm, const PaperChoice& paper,
                           const QList<CupsMedia>& offered);

}  // namespace platform
