#include "server/printserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "db/connection.h"
#include "db/error.h"
#include "db/printqueue.h"
#include "imaging/imagefile.h"
#include "platform/messages.h"
#include "platform/printer/printer.h"
#include "printjob/channelname.h"
#include "printjob/row.h"
#include "server/dispatch.h"
#include "server/pagecompose.h"
#include "server/pagelayout.h"

namespace server {
namespace {

const QString kWholeQueue = QStringLiteral("select * from baskilistesi");
const QString kChannelQueue = QStringLiteral("select * from baskilistesi where kanalismi = :kanal");
const QString kPreparedPhoto = QStringLiteral("img/pk.bmp");
const QString kSheetFiller = QStringLiteral("img/pk2.jpg");

QString marker(db::TCutMarker m) { return db::CutMarkerText(m); }

// Whether the marker of the job read last ends the document at the end of
// a run: a closing marker, and for the sheet run also "devam".
bool ClosesDocument(const QString& m, bool sheetRun) {
  return db::IsClosingMarker(m) || (sheetRun && m == marker(db::TCutMarker::cmContinue));
}

// The message of any failure of a job, naming its photograph. A JobError
// has its final text already.
QString describe(const std::exception& e, const TServerJob& job) {
  const QString text = QString::fromUtf8(e.what());
  if (dynamic_cast<const JobError*>(&e) || job.yol.isEmpty() || text.contains(job.yol)) return text;
  return platform::msg::JobFailed(job.yol, text);
}

}  // namespace

PrintServer::PrintServer(db::Connection& connection, PrintDocument& printer, ServerWindow& window,
                         QString programFolder)
    : ADS_Baskilistesi(&connection, QStringLiteral("ADS_Baskilistesi")),
      printer_(printer),
      window_(window),
      programFolder_(std::move(programFolder)) {
  ADS_Baskilistesi.DeclareFields(db::ServerQueueFields());
}

QString PrintServer::Path(const QString& relative) const {
  return QDir(programFolder_).filePath(relative);
}

QString PrintServer::DocumentTitle(const QString& channel) {
  return QStringLiteral("raveltK35 %1 %2")
      .arg(channel.trimmed(), QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss-zzz"));
}

void PrintServer::OpenWholeQueue() {
  ADS_Baskilistesi.Close();
  ADS_Baskilistesi.SetCommandText(kWholeQueue);
  ADS_Baskilistesi.Open();
  ADS_Baskilistesi.First();
}

QString PrintServer::HeadText(const char* column) {
  return ADS_Baskilistesi.FieldByName(column).AsString();
}

// --- the poll tick -------------------------------------------------------

QStringList PrintServer::Recover() {
  QStringList messages;
  try {
    const QString said = journal_.Load(JournalPath());
    if (!said.isEmpty()) messages << said;
  } catch (const std::exception& e) {
    messages << QString::fromUtf8(e.what());
  }
  // The rows whose share of a left document is complete leave the queue:
  // their pages are in it. The pages of the other rows do not print: those
  // rows are still queued and print again whole.
  QStringList lost;
  const QStringList said = printer_.SendKeptDocuments(
      [&](const platform::KeptNote& kept) { HandleKeptNote(kept, lost); }, true);
  for (const QString& m : said + lost) keptSaid_.insert(m);
  messages << said << lost;
  // What the journal still owes the queue is made now when the database
  // lets it; the server says that it waits, and why, only when it does not.
  if (!journal_.pending.empty() && !ApplyPendingChanges() && !waitSaid_) {
    waitSaid_ = true;
    messages << WaitMessage();
  }
  return messages;
}

void PrintServer::Timer1Timer() {
  if (stopRequested_) return;  // a closing button was pressed; the program ends
  try {
    // Documents that the scheduler did not take go first, in their order.
    SendKeptAtTick();
    if (!ApplyPendingChanges()) return;  // waits for the database
    DropFinishedSheetRuns();
    OpenWholeQueue();
    if (HasRows() && HeadText("yataykesik") == marker(db::TCutMarker::cmTerminate)) {
      EndDocument();
      ADS_Baskilistesi.Delete();
    }
    window_.SetStatus(QStringLiteral("bakıyorum"));
    window_.ProcessEvents();
    // A closing button pressed just now: no run starts, as none would go on
    // past its first job or sheet (a sheet would come out blank).
    if (stopRequested_) return;
    if (!HasRows()) {
      window_.SetStatus(QStringLiteral("boşta"));
      return;
    }
    DispatchHead();
  } catch (const std::exception& e) {
    window_.ReportError(QString::fromUtf8(e.what()));
  }
}

void PrintServer::DispatchHead() {
  std::vector<QueuedRowKind> rows;
  for (ADS_Baskilistesi.First(); !ADS_Baskilistesi.Eof(); ADS_Baskilistesi.Next()) {
    rows.push_back({ADS_Baskilistesi.FieldByName("paket").AsInteger(),
                    ADS_Baskilistesi.FieldByName("biometrik").AsBoolean(), HeadText("yataykesik"),
                    ResumesSheetRun()});
    // The sheet rule looks behind the head; the others need the head only.
    if (rows.front().paket != db::ckSheet || rows.front().resumesSheetRun) break;
  }
  ADS_Baskilistesi.First();
  switch (DecideTick(rows)) {
    case TickAction::PrintSheet:
      window_.SetTimerEnabled(false);
      PrintSheet();
      window_.SetStatus(QStringLiteral("sheet baskı çalışıyor"));
      break;
    case TickAction::PrintNormal:
      window_.SetTimerEnabled(false);
      PrintNormalJobs();
      window_.SetStatus(QStringLiteral("normal baskı çalışıyor"));
      break;
    case TickAction::PrintBiometric:
      window_.SetTimerEnabled(false);
      PrintBiometricJobs();
      window_.SetStatus(QStringLiteral("normal baskı çalışıyor"));
      break;
    case TickAction::CloseDocument:
      EndDocument();
      ADS_Baskilistesi.Delete();
      OpenWholeQueue();
      break;
    case TickAction::Nothing:
      break;
  }
}

// --- buttons --------------------------------------------------------------

void PrintServer::CancelQueue() {
  CancelFlag = true;
  OpenWholeQueue();
  while (HasRows()) {
    ADS_Baskilistesi.First();
    ADS_Baskilistesi.Delete();
  }
  OpenWholeQueue();
}

void PrintServer::EndDocumentAndStop() {
  stopRequested_ = true;
  if (!runActive_) EndDocument();
}

// --- shared steps of the runs ---------------------------------------------

void PrintServer::ReadCurrentJob() {
  ADS_Baskilistesi.First();
  const int row = FirstRowWithCopies();
  if (row > 0) ADS_Baskilistesi.MoveBy(row);
  currentKimlik_ = ADS_Baskilistesi.FieldByName("Kimlik").AsInteger();
  ReadServerJob(printjob::DatasetRow(ADS_Baskilistesi), CurrentJob);
  if (!sheetUse_.empty() && row >= 0) CurrentJob.baskiadet -= CopiesUsedOnSheet(currentKimlik_);
}

int PrintServer::CopiesUsedOnSheet(int kimlik) const {
  const auto used = sheetUse_.find(kimlik);
  return used == sheetUse_.end() ? 0 : used->second;
}

int PrintServer::FirstRowWithCopies() const {
  const int rows = ADS_Baskilistesi.RecordCount();
  if (sheetUse_.empty()) return rows > 0 ? 0 : -1;
  const QStringList names = ADS_Baskilistesi.FieldNames();
  const int kimlik = names.indexOf("Kimlik"), copies = names.indexOf("baskiadet");
  for (int row = 0; row < rows; ++row) {
    const int used = CopiesUsedOnSheet(ADS_Baskilistesi.RowValue(row, kimlik).toInt());
    if (used == 0 || ADS_Baskilistesi.RowValue(row, copies).toInt() - used > 0) return row;
  }
  return -1;
}

// The copies that the sheet used as queue changes: a row's copies go down
// by the cells it filled, and a row with none left goes. The channel's
// first row with copies left opens the next sheet: it is marked "devam" in
// the same changes, so a run that stops after this sheet, or a kill, leaves
// a head row that starts a run again.
QueueChanges PrintServer::TakeSheetUse() {
  ADS_Baskilistesi.Requery();
  const int next = FirstRowWithCopies();
  const int nextKimlik =
      next < 0 ? 0
               : ADS_Baskilistesi.RowValue(next, ADS_Baskilistesi.FieldNames().indexOf("Kimlik"))
                     .toInt();
  const std::map<int, int> use = std::exchange(sheetUse_, {});
  QueueChanges changes;
  bool marked = false;
  const QString devam = marker(db::TCutMarker::cmContinue);
  for (const auto& [kimlik, used] : use) {
    if (!ADS_Baskilistesi.Locate("Kimlik", kimlik)) continue;
    const int copies = ADS_Baskilistesi.FieldByName("baskiadet").AsInteger();
    const bool opens = kimlik == nextKimlik;
    marked = marked || opens;
    changes.push_back({kimlik,
                       HeadText("yol"),
                       copies,
                       copies - used,
                       {},
                       opens ? devam : QString(),
                       HeadText("kanalismi")});
  }
  if (nextKimlik > 0 && !marked && ADS_Baskilistesi.Locate("Kimlik", nextKimlik)) {
    const int copies = ADS_Baskilistesi.FieldByName("baskiadet").AsInteger();
    changes.push_back(
        {nextKimlik, HeadText("yol"), copies, copies, {}, devam, HeadText("kanalismi")});
  }
  ADS_Baskilistesi.First();
  return changes;
}

platform::SpoolShares PrintServer::SheetShares(int share) const {
  platform::SpoolShares shares;
  for (const auto& [kimlik, used] : sheetUse_) shares.push_back({share, kimlik, 0, used});
  return shares;
}

// --- the queue changes of printed rows ----------------------------------

std::optional<MadeChange> PrintServer::Apply(const QueueChanges& changes) {
  std::optional<MadeChange> current;
  // The row before the file: a kill between the two leaves a stray file,
  // never a queued job whose photograph is gone. A photograph goes only with
  // its row: a later job of the same number may have its name by now.
  for (const MadeChange& made : ApplyQueueChanges(*ADS_Baskilistesi.GetConnection(), changes)) {
    if (!made.change.photo.isEmpty()) DeleteBiometricPhoto(made.change.photo);
    if (made.change.kimlik != currentKimlik_) continue;
    // The station closes a batch by rewriting its last row's marker, maybe
    // while the row printed: the document ends by the marker the row had
    // when it left the queue (or its copies went down), not as it was read.
    CurrentJob.yataykesik = made.marker;
    current = made;
  }
  return current;
}

// Makes the changes, or, when the database refuses them, keeps them in the
// journal for the ticks to make: the rows count as printed all the same.
bool PrintServer::ApplyOrKeep(const QueueChanges& changes) {
  if (journal_.pending.empty()) {
    try {
      Apply(changes);
      return true;
    } catch (const db::Error& e) {
      dbRefusal_ = e.Message();
    }
  }
  journal_.pending.insert(journal_.pending.end(), changes.begin(), changes.end());
  journal_.Save(JournalPath());
  return false;
}

void PrintServer::SendKeptAtTick() {
  // Their failures to go now were reported when they were kept. What is new
  // of them is reported once: a file set aside, one that is not ours, the
  // rows of a page that cannot be read back. Their queue changes were made
  // when they were kept.
  QStringList lost;
  const QStringList said = printer_.SendKeptDocuments(
      [&](const platform::KeptNote& kept) {
        if (!kept.prints) HandleKeptNote(kept, lost);
      },
      false);
  for (const QString& m : said + lost)
    if (!keptSaid_.contains(m)) {
      keptSaid_.insert(m);
      window_.ReportError(m);
    }
}

void PrintServer::HandleKeptNote(const platform::KeptNote& kept, QStringList& messages) {
  const QueueChanges changes = DecodeQueueChanges(kept.note);
  if (kept.prints) {
    try {
      ApplyOrKeep(changes);
    } catch (const std::exception&) {
      // The journal cannot be written: the row may print again.
    }
    return;
  }
  db::Connection& connection = *ADS_Baskilistesi.GetConnection();
  QStringList gone;
  try {
    // A row still as the change found it prints again from the queue. A row
    // whose marker alone a sheet changed (it opens the next sheet) had no
    // copy on this one: it is named by the share that printed it, if any.
    for (const QueueChange& c : changes) {
      if (c.copiesLeft == c.copiesBefore || ChangeStillToMake(connection, c)) continue;
      // The copies on the lost pages: a sheet's cells of the row, or every
      // page of a row printed page by page.
      const int copies = c.copiesBefore >= 0   ? c.copiesBefore - c.copiesLeft
                         : changes.size() == 1 ? kept.pages
                                               : 0;
      const QString row = platform::msg::CopiesOfRow(DescribeRow(c), copies);
      if (c.copiesBefore >= 0 && c.copiesLeft > 0)
        messages << platform::msg::CopiesNotReadBack(row, c.copiesLeft);
      else
        gone << row;
    }
    for (qint32 row : kept.rows) {
      const bool named = std::any_of(changes.begin(), changes.end(),
                                     [&](const QueueChange& c) { return c.kimlik == row; });
      if (named) continue;
      db::Dataset queued(&connection);
      queued.SetCommandText(QStringLiteral("select Kimlik from baskilistesi where Kimlik = :k"));
      queued.setParam("k", row);
      queued.Open();
      if (queued.RecordCount() == 0) gone << platform::msg::QueueRow(row);
    }
  } catch (const std::exception& e) {
    gone << QString::fromUtf8(e.what());
  }
  for (const QString& row : gone) messages << platform::msg::RowNotReadBack(row);
}

bool PrintServer::ApplyPendingChanges() {
  if (journal_.pending.empty()) return true;
  bool applied = true;
  std::optional<MadeChange> current;
  try {
    // A short wait at every tick, so the window stays live while it waits.
    const db::ShortLockWait wait(*ADS_Baskilistesi.GetConnection(), 250);
    current = Apply(journal_.pending);
  } catch (const db::Error& e) {
    dbRefusal_ = e.Message();
    applied = false;
  }
  if (!applied) return false;
  journal_.pending.clear();
  journal_.Save(JournalPath());
  waitSaid_ = false;
  // The job that the last run read has left the queue only now: its row's
  // marker as it stood then ends the document, as the run's end would have
  // ended it had the database let the row go at once.
  if (current && ClosesDocument(current->marker, current->change.copiesBefore >= 0)) EndDocument();
  return true;
}

QString PrintServer::WaitMessage() const {
  return platform::msg::QueueCannotChange(
      QDir::toNativeSeparators(ADS_Baskilistesi.GetConnection()->FilePath()), dbRefusal_);
}

// The pages of the row's share are safe: the share is complete and the row
// leaves the queue. When the database refuses, the run stops there and the
// server waits for it.
void PrintServer::RowPrinted(int share, const QueueChange& change) {
  // A row that printed no page has nothing in a document to complete.
  if (printer_.Printing()) printer_.CompleteShares({share}, EncodeQueueChanges({change}));
  if (!ApplyOrKeep({change})) {
    waitSaid_ = true;
    throw JobError(WaitMessage());
  }
  OpenWholeQueue();
  window_.ProcessEvents();
  window_.SetQueueCount(ADS_Baskilistesi.RecordCount());
}

void PrintServer::CompleteSheet(int share, const QueueChanges& changes) {
  printer_.CompleteShares({share}, EncodeQueueChanges(changes));
  const bool applied = ApplyOrKeep(changes);
  ADS_Baskilistesi.Requery();
  ADS_Baskilistesi.First();
  if (!applied) {
    waitSaid_ = true;
    throw JobError(WaitMessage());
  }
}

// A sheet run in progress is in the journal with the last row of its
// channel that it has seen queued: a run that a kill, a failure or a closing
// button stops leaves its rows with markers that start no run (a count,
// "bitis", "devam" rewritten by the station); its first row starts one then.
// Rows queued behind them are another batch, which waits for its closing row.
void PrintServer::MarkSheetRun(const QString& channel, bool starts) {
  const QStringList names = ADS_Baskilistesi.FieldNames();
  const int kimlik = names.indexOf("Kimlik"), kanal = names.indexOf("kanalismi");
  const auto mark = journal_.resumedSheets.find(channel);
  const bool marked = mark != journal_.resumedSheets.end();
  int last = marked && !starts ? mark->second : 0;
  for (int row = 0; row < ADS_Baskilistesi.RecordCount(); ++row)
    if (ADS_Baskilistesi.RowValue(row, kanal).toString() == channel)
      last = std::max(last, ADS_Baskilistesi.RowValue(row, kimlik).toInt());
  if (marked && mark->second == last) return;
  journal_.resumedSheets[channel] = last;
  journal_.Save(JournalPath());
}

bool PrintServer::ResumesSheetRun() {
  const auto mark = journal_.resumedSheets.find(HeadText("kanalismi"));
  return mark != journal_.resumedSheets.end() &&
         ADS_Baskilistesi.FieldByName("Kimlik").AsInteger() <= mark->second;
}

// A run has ended, however it ended, once none of its rows is queued: the
// channel's later rows start a run by their own markers.
void PrintServer::DropFinishedSheetRuns() {
  if (journal_.resumedSheets.empty()) return;
  db::Dataset rows(ADS_Baskilistesi.GetConnection());
  rows.SetCommandText(QStringLiteral(
      "select Kimlik from baskilistesi where kanalismi = :kanal and Kimlik <= :last limit 1"));
  bool dropped = false;
  for (const auto& [channel, last] : std::map(journal_.resumedSheets)) {
    rows.Close();
    rows.setParam("kanal", channel);
    rows.setParam("last", last);
    rows.Open();
    if (rows.RecordCount() > 0) continue;
    journal_.resumedSheets.erase(channel);
    dropped = true;
  }
  if (dropped) journal_.Save(JournalPath());
}

void PrintServer::DropFinishedSheetRunsQuietly() noexcept {
  try {
    DropFinishedSheetRuns();
  } catch (const std::exception&) {
  }
}

void PrintServer::PreparePhoto() {
  server::PreparePhoto(CurrentJob, printjob::DatasetRow(ADS_Baskilistesi), view_,
                       Path(kPreparedPhoto));
}

printjob::RowCopy PrintServer::CurrentRowCopy() {
  return printjob::RowCopy(printjob::DatasetRow(ADS_Baskilistesi), ADS_Baskilistesi.FieldNames());
}

void PrintServer::PrepareCurrentPhoto() {
  if (ahead_.Count() > 0 && ahead_.Take(currentKimlik_, CurrentRowCopy(), CurrentJob, view_)) {
    imaging::Save(view_.image, Path(kPreparedPhoto));
    return;
  }
  PreparePhoto();
}

// The rows behind the current one, read as the run's loop reads them when
// each comes to the head; a row that fails to read is left to its turn, and
// so is every row when the queue cannot be read ahead: looking ahead never
// fails the current job.
void PrintServer::LookAhead(const std::function<bool()>& continuesRun) {
  if (!sheetUse_.empty()) return;
  TServerJob job = CurrentJob;
  const int rows = ADS_Baskilistesi.RecordCount();
  try {
    ADS_Baskilistesi.First();
    for (int r = 1; r < rows && r <= PhotosAhead::kRows; ++r) {
      ADS_Baskilistesi.Next();
      if (!continuesRun()) break;
      // A row already being prepared is not read again: a row that reads
      // sets every field of the job, so the next one needs nothing of it.
      const int kimlik = ADS_Baskilistesi.FieldByName("Kimlik").AsInteger();
      if (ahead_.Holds(kimlik)) continue;
      printjob::RowCopy row = CurrentRowCopy();
      ReadServerJob(row, job);
      ahead_.Start(kimlik, std::move(row), job);
    }
  } catch (const std::exception&) {
  }
  ADS_Baskilistesi.First();
}

void PrintServer::LoadChannelPrinterSetup() {
  QDir folder(programFolder_);
  if (!folder.exists("KNL") && !folder.mkdir("KNL")) {
    printer_.SetPrinterIndex(CurrentJob.printer);
    return;
  }
  const QString file = printjob::ChannelSetupFile(CurrentJob.kanalismi);
  if (!file.isEmpty()) printer_.LoadSetup(Path(file));
}

void PrintServer::BeginPrintRun() {
  if (printer_.Printing()) {
    StartPage();
    return;
  }
  LoadChannelPrinterSetup();
  pending_ = PendingStart::Document;
  pendingTitle_ = DocumentTitle(CurrentJob.kanalismi);
}

void PrintServer::StartPage() {
  if (pending_ == PendingStart::None) pending_ = PendingStart::Page;
}

void PrintServer::PrintPage(const imaging::Image& page, const platform::SpoolShares& shares) {
  // A page is begun only when something is drawn on it: a job that fails
  // before its first page, or prints no copy, leaves no blank sheet behind.
  if (pending_ == PendingStart::Document || !printer_.Printing()) {
    if (pendingTitle_.isEmpty()) pendingTitle_ = DocumentTitle(CurrentJob.kanalismi);
    printer_.BeginDoc(pendingTitle_);
  } else if (pending_ == PendingStart::Page) {
    printer_.NewPage();
  }
  pending_ = PendingStart::None;
  pendingTitle_.clear();
  try {
    printer_.PrintPage(page, shares);
  } catch (const platform::SpoolRoomError&) {
    // Only a disk too full without the pages that we hold on it is the
    // operator's to free.
    if (!printer_.HoldsPagesThatPrint()) throw;
    ContinueInNewDocument(page, shares);
  }
}

// The open document's pages fill the spool's disk: it is ended and sent, so
// that they leave the disk, and the run goes on in a new document. Copies of
// this page printed before it are in the document sent, where they do not
// print (their share is incomplete): they go into the new one first. A page
// the new document has no room for either is refused to the operator.
void PrintServer::ContinueInNewDocument(const imaging::Image& page,
                                        const platform::SpoolShares& shares) {
  EndDocument();
  printer_.BeginDoc(DocumentTitle(CurrentJob.kanalismi));
  if (shares.size() == 1)
    for (int copy = 1; copy < shares[0].copy; ++copy) {
      printer_.PrintPage(page, {{shares[0].share, shares[0].row, copy, shares[0].cells}});
      printer_.NewPage();
    }
  printer_.PrintPage(page, shares);
}

void PrintServer::EndDocument() {
  pending_ = PendingStart::None;
  pendingTitle_.clear();
  if (printer_.Printing()) printer_.EndDoc();
}

void PrintServer::PrintRun(bool clearsCancel, bool endsOnContinue,
                           const std::function<void()>& loop) {
  runActive_ = true;
  auto end = [&] {
    ahead_.Clear();
    const bool closes = ClosesDocument(CurrentJob.yataykesik, endsOnContinue);
    runActive_ = false;
    // Polling goes on also when ending the document fails (the spooler
    // refuses it): that failure is reported like any other.
    struct TimerOn {
      ServerWindow& window;
      ~TimerOn() { window.SetTimerEnabled(true); }
    } timerOn{window_};
    // A closing button pressed during the run ends the document now.
    if (closes || stopRequested_) EndDocument();
  };
  try {
    if (clearsCancel) CancelFlag = false;
    ReadCurrentJob();
    BeginPrintRun();
    loop();
  } catch (const std::exception& e) {
    const QString message = describe(e, CurrentJob);
    try {
      end();
    } catch (const std::exception&) {
      // The job's own failure is the one to report.
    }
    throw JobError(message);
  }
  end();
}

bool PrintServer::PrintCopies(const imaging::Image& page, int share) {
  for (int i = 1; i <= CurrentJob.baskiadet; ++i) {
    PrintPage(page, {{share, currentKimlik_, i, 0}});
    if (i == CurrentJob.baskiadet) break;
    // The window stays live through a job of many copies. A button pressed
    // now stops the job here, as between rows: its share stays incomplete,
    // so none of its copies prints and the row prints again whole.
    window_.ProcessEvents();
    if (CancelFlag || Stopping()) return false;
    StartPage();
  }
  return true;
}

// --- normal and package run ---------------------------------------------

void PrintServer::PrintNormalJobs() {
  PrintRun(true, false, [this] {
    while (HasRows()) {
      if (CancelFlag || Stopping()) break;
      RequireGridCells(CurrentJob);
      PrepareCurrentPhoto();
      LookAhead([this] {
        return ADS_Baskilistesi.FieldByName("paket").AsInteger() != db::ckSheet &&
               HeadText("kanalismi") == CurrentJob.kanalismi;
      });
      imaging::Image page = WhitePage(CurrentJob, kPageDpi);
      const bool centred = ADS_Baskilistesi.FieldByName("paket").AsInteger() == db::ckNormal;
      PlaceGridCopies(page, CurrentJob, view_.image, 90, centred);
      if (!CurrentJob.cerceve.isEmpty()) PlaceFrameOverlay(page, CurrentJob);
      const int share = nextShare_++;
      const bool whole = PrintCopies(page, share);
      view_.Clear();
      if (!whole) break;
      // The row goes only now: its pages are safe with the printer.
      RowPrinted(share, {currentKimlik_, CurrentJob.yol, -1, 0, {}, {}, CurrentJob.kanalismi});
      if (!HasRows() || CancelFlag || Stopping()) break;
      if (ADS_Baskilistesi.FieldByName("paket").AsInteger() == db::ckSheet) break;
      if (HeadText("kanalismi") != CurrentJob.kanalismi) break;
      ReadCurrentJob();
      StartPage();
    }
  });
}

// --- biometric run --------------------------------------------------------

void PrintServer::DeleteBiometricPhoto(const QString& path) const {
  // Only the station's cut images in TEMP are ours to delete.
  const QString temp = QFileInfo(Path("TEMP")).canonicalFilePath();
  const QFileInfo file(path);
  if (temp.isEmpty() || !file.isFile()) return;
  if (file.canonicalPath() != temp) return;
  QFile::remove(file.canonicalFilePath());
}

void PrintServer::PrintBiometricJobs() {
  PrintRun(true, false, [this] {
    while (HasRows()) {
      if (CancelFlag || Stopping()) break;
      RequireGridCells(CurrentJob);
      PrepareCurrentPhoto();
      LookAhead([this] {
        return ADS_Baskilistesi.FieldByName("biometrik").AsBoolean() &&
               HeadText("kanalismi") == CurrentJob.kanalismi;
      });
      // The page carries the resolution of the photograph loaded into it.
      imaging::Image page = WhitePage(CurrentJob, view_.image.DpiX());
      PlaceGridCopies(page, CurrentJob, view_.image, 90, false);
      const int share = nextShare_++;
      const bool whole = PrintCopies(page, share);
      view_.Clear();
      if (!whole) break;
      RowPrinted(share,
                 {currentKimlik_, CurrentJob.yol, -1, 0, CurrentJob.yol, {}, CurrentJob.kanalismi});
      if (!HasRows() || CancelFlag || Stopping()) break;
      if (!ADS_Baskilistesi.FieldByName("biometrik").AsBoolean()) break;
      if (HeadText("kanalismi") != CurrentJob.kanalismi) break;
      ReadCurrentJob();
      StartPage();
    }
  });
}

// --- sheet run ------------------------------------------------------------

bool PrintServer::PrepareSheetCell(QString& failure) {
  ReadCurrentJob();
  ADS_Baskilistesi.Close();
  ADS_Baskilistesi.SetCommandText(kChannelQueue);
  ADS_Baskilistesi.setParam("kanal", CurrentJob.kanalismi);
  ADS_Baskilistesi.Open();
  ReadCurrentJob();
  bool prepared = true;
  try {
    PreparePhoto();
  } catch (const std::exception& e) {
    failure = describe(e, CurrentJob);
    prepared = false;
  }
  // The copy is used up whether or not the photograph could be prepared, so a
  // bad job cannot hold the run for ever.
  view_.Clear();
  ++sheetUse_[currentKimlik_];
  --CurrentJob.baskiadet;
  ADS_Baskilistesi.Requery();
  ADS_Baskilistesi.First();
  window_.ProcessEvents();
  return prepared;
}

void PrintServer::PrintSheet() {
  PrintRun(false, true, [this] { PrintSheets(); });
}

void PrintServer::PrintSheets() {
  sheetUse_.clear();
  MarkSheetRun(CurrentJob.kanalismi, true);
  try {
    PrintSheetPages();
  } catch (...) {
    // A sheet that fails part-way has used its copies up all the same, so a
    // bad job cannot hold the queue (one the printer refused has used none).
    if (!sheetUse_.empty()) ApplyOrKeep(TakeSheetUse());
    DropFinishedSheetRunsQuietly();
    throw;
  }
  // The channel's rows are used up, or a closing button stopped the run.
  DropFinishedSheetRunsQuietly();
}

void PrintServer::PrintSheetPages() {
  QStringList failures;
  for (;;) {
    RequireGridCells(CurrentJob);
    const std::vector<QPoint> cells = GridCells(CurrentJob);
    imaging::Image page = WhitePage(CurrentJob, imaging::Image::kDefaultDpi);
    std::exception_ptr fatal;
    for (const QPoint& at : cells) {
      if (Stopping()) break;
      imaging::Image cell;
      bool photo = false;
      try {
        if (!HasRows()) {
          cell = imaging::Load(Path(kSheetFiller));
        } else {
          QString failure;
          photo = PrepareSheetCell(failure);
          if (!photo) {
            failures << failure;
            break;
          }
          cell = imaging::Load(Path(kPreparedPhoto));
        }
      } catch (const std::exception& e) {
        // Print what the sheet holds so far: its copies are used up.
        failures << describe(e, CurrentJob);
        fatal = std::current_exception();
        break;
      }
      const bool caption = photo && CurrentJob.layout.index;
      if (caption) window_.SetBusyCursor(true);
      try {
        PlaceSheetCell(page, CurrentJob, cell, at, caption);
      } catch (...) {
        if (caption) window_.SetBusyCursor(false);
        throw;
      }
      if (caption) window_.SetBusyCursor(false);
    }
    const int share = nextShare_++;
    try {
      PrintPage(page, SheetShares(share));
    } catch (...) {
      sheetUse_.clear();  // the sheet is not printed: its copies stay queued
      throw;
    }
    CompleteSheet(share, TakeSheetUse());       // only now that the page is safe
    MarkSheetRun(CurrentJob.kanalismi, false);  // with the rows queued since it began
    if (fatal) std::rethrow_exception(fatal);
    if (HasRows() && !Stopping()) {
      ReadCurrentJob();  // the row that the sheet's changes marked "devam"
      BeginPrintRun();
      continue;
    }
    break;
  }
  if (!failures.isEmpty()) throw JobError(failures.join('\n'));
}

}  // namespace server
