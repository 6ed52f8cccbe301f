/*
 * Builds the fixture for the server tests. ServerFolder makes a temporary program folder with its
 * working subfolders, a fresh database and a blue filler photo, and reads and writes queue rows
 * through a connection opened anew on each call. FakeDocument stands in for the printer: it
 * records each document's pages, spool shares and completed shares, and throws when a page, new
 * page, share or end comes outside an open document. ServerUnderTest opens a connection on the
 * folder's database and builds the PrintServer on the fake printer and window.
 */
#include "serverfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "db/dataset.h"
#include "db/printqueue.h"
#include "db/schema.h"
#include "imaging/imagefile.h"
#include "platform/printer/printer.h"
#include "tests/support/stationqueue.h"

namespace server::test {

ServerFolder::ServerFolder() {
  QDir d(dir_.path());
  for (const char* sub : {"img", "TEMP", "KNL"}) d.mkdir(sub);
  db::CreateDatabase(DatabasePath());
  MakePhoto(Path("img/pk2.jpg"), 100, 80, QColor(0, 0, 255), QColor(0, 0, 255));
}

QString ServerFolder::Path(const QString& relative) const {
  return relative.isEmpty() ? dir_.path() : QDir(dir_.path()).filePath(relative);
}

// Each call opens and drops its own connection, so the row is posted as a separate station would
// post it.
void ServerFolder::Append(const printjob::TPrintJob& job) {
  db::Connection c;
  db::Dataset q;
  testsupport::OpenStationQueue(c, q, DatabasePath());
  q.Append();
  printjob::WritePrintJob(q, job);
  q.Post();
}

std::vector<printjob::TPrintJob> ServerFolder::Queue() {
  db::Connection c;
  db::Dataset q;
  testsupport::OpenStationQueue(c, q, DatabasePath());
  std::vector<printjob::TPrintJob> rows;
  for (q.First(); !q.Eof(); q.Next()) rows.push_back(printjob::ReadPrintJob(q));
  return rows;
}

QString MakePhoto(const QString& path, int width, int height, QColor left, QColor right) {
  imaging::Image image(width, height);
  {
    QPainter p(&image.Q());
    p.fillRect(0, 0, width / 2, height, left);
    // The right half takes the odd column: for a width of 101 the left gets 50 columns and the
    // right 51.
    p.fillRect(width / 2, 0, width - width / 2, height, right);
  }
  image.SetDpi(300);
  imaging::Save(image, path);
  return path;
}

void FakeDocument::BeginDoc(const QString& title) {
  ASSERT_FALSE(open_) << "a document begun inside an open one";
  // A new document starts with one empty page slot, so PrintPage right after BeginDoc draws on the
  // first page without a NewPage.
  docs.push_back({title, {std::nullopt}, {}, {}, false});
  open_ = true;
}

void FakeDocument::NewPage() {
  if (!open_) throw std::runtime_error("new page without a document");
  docs.back().pages.push_back(std::nullopt);
}

void FakeDocument::PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) {
  if (!open_) throw std::runtime_error("page without a document");
  if (refusePages) throw std::runtime_error("the printer refused the page");
  // The count runs across documents and starts at 1, so a refuseRoomAt of 0 never refuses.
  if (++pageCalls_ == refuseRoomAt) throw platform::SpoolRoomError("no room for the page");
  EXPECT_FALSE(docs.back().pages.back().has_value()) << "two pages drawn on one page";
  docs.back().pages.back() = page;
  docs.back().shares.push_back(shares);
  if (onPage) onPage();
}

void FakeDocument::CompleteShares(const QList<qint32>& shares, const QByteArray& note) {
  if (!open_) throw std::runtime_error("shares completed without a document");
  docs.back().completed.emplace_back(shares, DecodeQueueChanges(note));
}

void FakeDocument::EndDoc() {
  if (!open_) throw std::runtime_error("end without a document");
  docs.back().ended = true;
  open_ = false;
  // The document is marked ended and closed before the throw, so a refused end still leaves it
  // ended.
  if (refuseEnd) throw std::runtime_error("the spooler refused the document");
}

ServerUnderTest::ServerUnderTest(ServerFolder& folder) {
  connection.ConnectionString =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.DatabasePath();
  connection.Open();
  server = std::make_unique<PrintServer>(connection, printer, window, folder.Path());
}

QColor At(const imaging::Image& image, int x, int y) { return image.Q().pixelColor(x, y); }

// Each channel may differ by up to t, inclusive: (250, 10, 10) is near pure red at the default 12.
bool Near(QColor c, QColor e, int t) {
  return std::abs(c.red() - e.red()) <= t && std::abs(c.green() - e.green()) <= t &&
         std::abs(c.blue() - e.blue()) <= t;
}

}  // namespace server::test
