#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "db/connection.h"
#include "db/dataset.h"
#include "imaging/image.h"
#include "server/preparephoto.h"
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
  // safe (handed to the spooler or flushed to the document's spool file).
  virtual void PrintPage(const imaging::Image& page) = 0;
  virtual void EndDoc() = 0;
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

  // The poll tick: handles the head of the queue.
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

 private:
  void OpenWholeQueue();
  void DispatchHead();
  void ReadCurrentJob();
  void PreparePhoto();
  void BeginPrintRun();
  void LoadChannelPrinterSetup();
  void PrintRun(bool clearsCancel, bool endsOnContinue, const std::function<void()>& loop);
  void PrintNormalJobs();
  void PrintBiometricJobs();
  void PrintSheet();
  void PrintSheets();
  void PrintSheetPages();
  bool PrepareSheetCell(QString& failure);
  void PrintCopies(const imaging::Image& page);
  void StartPage();
  void PrintPage(const imaging::Image& page);
  void EndDocument();
  void DeleteHeadAndReread();
  void DeleteBiometricPhoto(const QString& path) const;
  [[nodiscard]] bool Stopping() const { return stopRequested_; }
  [[nodiscard]] bool HasRows() const { return FirstRowWithCopies() >= 0; }
  // The first queue row with copies left once the copies that the sheet being
  // built has used are taken off; -1 when there is none.
  [[nodiscard]] int FirstRowWithCopies() const;
  [[nodiscard]] int CopiesUsedOnSheet(int kimlik) const;
  void WriteSheetUse();
  [[nodiscard]] QString HeadText(const char* column);
  [[nodiscard]] QString Path(const QString& relative) const;

  PrintDocument& printer_;
  ServerWindow& window_;
  QString programFolder_;
  WorkingView view_;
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
};

}  // namespace server
