#pragma once

// A temporary program folder with a fresh data.mdb, the working folders and
// the filler picture; rows are appended as the station appends them.

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "db/connection.h"
#include "imaging/image.h"
#include "printjob/queuerecord.h"
#include "samplejobs.h"
#include "server/printserver.h"

namespace server::test {

class ServerFolder {
 public:
  ServerFolder();
  QString Path(const QString& relative = {}) const;
  QString DatabasePath() const { return Path("data.mdb"); }

  void Append(const printjob::TPrintJob& job);
  std::vector<printjob::TPrintJob> Queue();

 private:
  QTemporaryDir dir_;
};

// A picture file: left half `left`, right half `right`, at 300 dpi.
QString MakePhoto(const QString& path, int width, int height, QColor left, QColor right);

// The printer, recording documents and pages.
class FakeDocument : public PrintDocument {
 public:
  struct Doc {
    QString title;
    std::vector<std::optional<imaging::Image>> pages;  // nullopt: started, nothing drawn
    std::vector<platform::SpoolShares> shares;         // of each page drawn
    std::vector<std::pair<QList<qint32>, QueueChanges>> completed;
    bool ended = false;
  };
  std::vector<Doc> docs;
  QStringList setupsLoaded;
  std::vector<int> indexesSet;
  bool refusePages = false;
  int refuseRoomAt = 0;          // the PrintPage call (1 = first) that finds no spool room
  bool refuseEnd = false;        // EndDoc closes the document, then raises
  std::function<void()> onPage;  // called as each page is printed

  bool Printing() const override { return open_; }
  void SetPrinterIndex(int index) override { indexesSet.push_back(index); }
  void LoadSetup(const QString& file) override { setupsLoaded << file; }
  void BeginDoc(const QString& title) override;
  void NewPage() override;
  void PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) override;
  bool HoldsPagesThatPrint() const override { return open_ && !docs.back().completed.empty(); }
  void CompleteShares(const QList<qint32>& shares, const QByteArray& note) override;
  void EndDoc() override;
  // The documents kept in the spool: none unless a test says what is there.
  std::function<QStringList(const platform::KeptNoteHandler&)> kept;
  QStringList SendKeptDocuments(const platform::KeptNoteHandler& handleNote, bool) override {
    return kept ? kept(handleNote) : QStringList();
  }

 private:
  bool open_ = false;
  int pageCalls_ = 0;
};

class FakeWindow : public ServerWindow {
 public:
  QStringList statuses;
  QStringList errors;
  int queueCount = -1;
  bool timerOn = true;
  std::function<void()> onProcessEvents;

  void SetStatus(const QString& text) override { statuses << text; }
  void SetQueueCount(int rows) override { queueCount = rows; }
  void SetTimerEnabled(bool on) override { timerOn = on; }
  void ProcessEvents() override {
    if (onProcessEvents) onProcessEvents();
  }
  void ReportError(const QString& message) override { errors << message; }
  void SetBusyCursor(bool busy) override { busyCursor = busy; }
  bool busyCursor = false;
};

// A server on a folder, with its fake printer and window.
struct ServerUnderTest {
  explicit ServerUnderTest(ServerFolder& folder);
  db::Connection connection;
  FakeDocument printer;
  FakeWindow window;
  std::unique_ptr<PrintServer> server;
  void Tick() { server->Timer1Timer(); }
};

// The colour at a page pixel.
QColor At(const imaging::Image& image, int x, int y);
// True when c is near the colour expected (the lightness step brightens a little).
bool Near(QColor c, QColor expected, int tolerance = 12);

}  // namespace server::test
