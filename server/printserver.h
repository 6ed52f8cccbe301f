#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "db/connection.h"
#include "db/dataset.h"
#include "imaging/image.h"
#include "platform/printer/spool.h"
#include "server/photosahead.h"
#include "server/preparephoto.h"
#include "server/queuechanges.h"
#include "server/serverjob.h"

namespace server {

// The program's printer as the runs use it: the current printer, its saved
// channel setups and one document at a time.
class PrintDocument {
 public:
  virtual ~PrintDocument() = default;
  [[nodiscard]] virtual bool Printing() const = 0;
  // Makes the printer at this index of the printer list current (-1: the
  // system's default); raises when the index is outside the list.
  virtual void SetPrinterIndex(int index) = 0;
  // Loads a channel's setup file (relative to the program folder); a missing
  // file or a printer that is not installed changes nothing.
  virtual void LoadSetup(const QString& setupFile) = 0;
  virtual void BeginDoc(const QString& title) = 0;
  virtual void NewPage() = 0;
  // Prints the page centred at its natural size; when it returns the page is
  // safe (flushed to the document's spool file) with the shares of queue
  // rows that it carries. A page that fails is dropped whole; one that the
  // spool's disk has no room for raises platform::SpoolRoomError.
  virtual void PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) = 0;
  // True when the open document holds pages that print when it ends (their
  // shares are complete): ending it takes them off the spool's disk.
  [[nodiscard]] virtual bool HoldsPagesThatPrint() const = 0;
  // Records in the open document that these shares are complete, with the
  // queue changes they call for as the note; safe on disk when it returns.
  virtual void CompleteShares(const QList<qint32>& shares, const QByteArray& note) = 0;
  virtual void EndDoc() = 0;
  // Sends the documents kept in the spool (left by a kill, or not taken by
  // the scheduler), oldest first, handing each one's completion records to
  // handleNote when given; one message per document that was damaged and,
  // when waiting, per document that waits still.
  virtual QStringList SendKeptDocuments(const platform::KeptNoteHandler& handleNote,
                                        bool waiting) = 0;
};

// What the runs show in the server window and ask of it.
class ServerWindow {
 public:
  virtual ~ServerWindow() = default;
  virtual void SetStatus(const QString& text) = 0;  // Label3
  virtual void SetQueueCount(int rows) = 0;         // Label1
  virtual void SetTimerEnabled(bool on) = 0;        // Timer1
  virtual void ProcessEvents() = 0;
  virtual void ReportError(const QString& message) = 0;
  // The hourglass while a sheet caption is drawn.
  virtual void SetBusyCursor(bool busy) = 0;
};

// The poll tick and the three print runs over the queue table.
class PrintServer {
 public:
  PrintServer(db::Connection& connection, PrintDocument& printer, ServerWindow& window,
              QString programFolder);

  // At start, before the first tick: makes the queue changes that a killed
  // server left undone and sends the documents it left. Returns the
  // messages to show.
  QStringList Recover();

  // The poll tick: sends the kept documents, makes the queue changes that
  // the database refused before (and does nothing else while it still
  // refuses them), then handles the head of the queue.
  void Timer1Timer();

  // The cancel button's queue part: sets CancelFlag and deletes every row.
  void CancelQueue();
  // The closing buttons' printer part: ends the open document now, or, while
  // a run works, makes the run stop at its next job or sheet and end it then,
  // so that no consumed copy is lost from a half-built page.
  void EndDocumentAndStop();
  [[nodiscard]] bool RunActive() const { return runActive_; }

  TServerJob CurrentJob;
  bool CancelFlag = false;
  db::Dataset ADS_Baskilistesi;

  // The document title of a new document: the program, the channel and the time.
  [[nodiscard]] static QString DocumentTitle(const QString& channel);

  // Where the server keeps what it still owes the queue (QueueJournal).
  [[nodiscard]] QString JournalPath() const { return Path(QStringLiteral("spool/queue.journal")); }

 private:
  void OpenWholeQueue();
  void DispatchHead();
  void ReadCurrentJob();
  void PreparePhoto();
  // The current job's photograph: the one prepared ahead for its row, or
  // prepared now.
  void PrepareCurrentPhoto();
  // Starts preparing the rows behind the current one that the run prints
  // next: those for which continuesRun holds, read at the row in turn.
  void LookAhead(const std::function<bool()>& continuesRun);
  [[nodiscard]] printjob::RowCopy CurrentRowCopy();
  void BeginPrintRun();
  void LoadChannelPrinterSetup();
  void PrintRun(bool clearsCancel, bool endsOnContinue, const std::function<void()>& loop);
  void PrintNormalJobs();
  void PrintBiometricJobs();
  void PrintSheet();
  void PrintSheets();
  void PrintSheetPages();
  bool PrepareSheetCell(QString& failure);
  // Prints the job's copies of page; false when a button stopped the job
  // between two of them.
  bool PrintCopies(const imaging::Image& page, int share);
  void StartPage();
  void PrintPage(const imaging::Image& page, const platform::SpoolShares& shares);
  void ContinueInNewDocument(const imaging::Image& page, const platform::SpoolShares& shares);
  void EndDocument();
  void RowPrinted(int share, const QueueChange& change);
  void CompleteSheet(int share, const QueueChanges& changes);
  [[nodiscard]] QueueChanges TakeSheetUse();
  [[nodiscard]] platform::SpoolShares SheetShares(int share) const;
  bool ApplyOrKeep(const QueueChanges& changes);
  // Makes the changes; returns the change of the job read last when it was
  // made, and then takes its row's marker as it stood into CurrentJob.
  std::optional<MadeChange> Apply(const QueueChanges& changes);
  // A kept document's completion record at a recovery: the rows of a share
  // that prints leave the queue; a share that cannot be read back leaves
  // its rows queued to print again, and names those that have left.
  void HandleKeptNote(const platform::KeptNote& kept, QStringList& messages);
  // The kept documents sent at a tick, what is new of them reported once.
  void SendKeptAtTick();
  bool ApplyPendingChanges();
  [[nodiscard]] QString WaitMessage() const;
  // Marks the channel's sheet run to resume up to the last of its rows in
  // ADS_Baskilistesi: a run that starts takes the rows queued now, one that
  // goes on also those queued since.
  void MarkSheetRun(const QString& channel, bool starts);
  // Drops the marks of the runs that have no row left in the queue.
  void DropFinishedSheetRuns();
  // At the end of a sheet run; a mark that cannot be checked now is checked
  // at the next tick.
  void DropFinishedSheetRunsQuietly() noexcept;
  // Whether the current row of ADS_Baskilistesi is a row of a run to resume.
  [[nodiscard]] bool ResumesSheetRun();
  void DeleteBiometricPhoto(const QString& path) const;
  [[nodiscard]] bool Stopping() const { return stopRequested_; }
  [[nodiscard]] bool HasRows() const { return FirstRowWithCopies() >= 0; }
  // The first queue row with copies left once the copies that the sheet being
  // built has used are taken off; -1 when there is none.
  [[nodiscard]] int FirstRowWithCopies() const;
  [[nodiscard]] int CopiesUsedOnSheet(int kimlik) const;
  [[nodiscard]] QString HeadText(const char* column);
  [[nodiscard]] QString Path(const QString& relative) const;

  PrintDocument& printer_;
  ServerWindow& window_;
  QString programFolder_;
  WorkingView view_;
  PhotosAhead ahead_;
  // The page start that waits for the first drawing on it.
  enum class PendingStart { None, Page, Document };
  PendingStart pending_ = PendingStart::None;
  QString pendingTitle_;
  // Copies per queue row (by Kimlik) that the sheet being built has used.
  // They are written to the queue only once the sheet's page is safe, so a
  // kill while a sheet is built loses no copy.
  std::map<int, int> sheetUse_;
  bool runActive_ = false;
  bool stopRequested_ = false;
  // The queue row (Kimlik) that ReadCurrentJob read last.
  int currentKimlik_ = 0;
  // Shares of the documents: unique for the program's run.
  int nextShare_ = 1;
  QueueJournal journal_;
  // The database's refusal that made the server wait (said once).
  QString dbRefusal_;
  bool waitSaid_ = false;
  QSet<QString> keptSaid_;  // what was reported of kept documents
};

}  // namespace server
