#include "server/printserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/error.h"
#include "db/printqueue.h"
#include "imaging/imagefile.h"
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

// The message of any failure of a job, naming its photograph. A JobError
// has its final text already.
QString describe(const std::exception& e, const TServerJob& job) {
  const QString text = QString::fromUtf8(e.what());
  if (dynamic_cast<const JobError*>(&e) || job.yol.isEmpty() || text.contains(job.yol)) return text;
  return QStringLiteral("Print job %1: %2").arg(job.yol, text);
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

void PrintServer::Timer1Timer() {
  if (stopRequested_) return;  // a closing button was pressed; the program ends
  try {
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
                    ADS_Baskilistesi.FieldByName("biometrik").AsBoolean(), HeadText("yataykesik")});
    // The sheet rule looks behind the head; the others need the head only.
    if (rows.front().paket != db::ckSheet) break;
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
  ReadServerJob(printjob::DatasetRow(ADS_Baskilistesi), CurrentJob);
  if (!sheetUse_.empty() && row >= 0)
    CurrentJob.baskiadet -= CopiesUsedOnSheet(ADS_Baskilistesi.FieldByName("Kimlik").AsInteger());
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

// Writes the copies that the sheet used into the queue: a row's copies go
// down by the cells it filled, and a row with none left is deleted.
void PrintServer::WriteSheetUse() {
  const std::map<int, int> use = std::exchange(sheetUse_, {});
  for (const auto& [kimlik, used] : use) {
    ADS_Baskilistesi.Requery();
    if (!ADS_Baskilistesi.Locate("Kimlik", kimlik)) continue;
    const int left = ADS_Baskilistesi.FieldByName("baskiadet").AsInteger() - used;
    if (left <= 0) {
      ADS_Baskilistesi.Delete();
      continue;
    }
    ADS_Baskilistesi.Edit();
    ADS_Baskilistesi.FieldByName("baskiadet").SetAsInteger(left);
    ADS_Baskilistesi.Post();
  }
  ADS_Baskilistesi.Requery();
  ADS_Baskilistesi.First();
}

void PrintServer::PreparePhoto() {
  server::PreparePhoto(CurrentJob, printjob::DatasetRow(ADS_Baskilistesi), view_,
                       Path(kPreparedPhoto));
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

void PrintServer::PrintPage(const imaging::Image& page) {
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
  printer_.PrintPage(page);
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
    const QString& m = CurrentJob.yataykesik;
    const bool closes =
        db::IsClosingMarker(m) || (endsOnContinue && m == marker(db::TCutMarker::cmContinue));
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

void PrintServer::PrintCopies(const imaging::Image& page) {
  for (int i = 1; i <= CurrentJob.baskiadet; ++i) {
    PrintPage(page);
    if (i < CurrentJob.baskiadet) StartPage();
  }
}

void PrintServer::DeleteHeadAndReread() {
  ADS_Baskilistesi.First();
  ADS_Baskilistesi.Delete();
  OpenWholeQueue();
  window_.ProcessEvents();
  window_.SetQueueCount(ADS_Baskilistesi.RecordCount());
}

// --- normal and package run ---------------------------------------------

void PrintServer::PrintNormalJobs() {
  PrintRun(true, false, [this] {
    while (HasRows()) {
      if (CancelFlag || Stopping()) break;
      PreparePhoto();
      imaging::Image page = WhitePage(CurrentJob, kPageDpi);
      const bool centred = ADS_Baskilistesi.FieldByName("paket").AsInteger() == db::ckNormal;
      PlaceGridCopies(page, CurrentJob, view_.image, 90, centred);
      if (!CurrentJob.cerceve.isEmpty()) PlaceFrameOverlay(page, CurrentJob);
      PrintCopies(page);
      view_.Clear();
      // The row goes only now: its pages are safe with the printer.
      DeleteHeadAndReread();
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
      PreparePhoto();
      // The page carries the resolution of the photograph loaded into it.
      imaging::Image page = WhitePage(CurrentJob, view_.image.DpiX());
      PlaceGridCopies(page, CurrentJob, view_.image, 90, false);
      PrintCopies(page);
      view_.Clear();
      const QString photo = CurrentJob.yol;
      // The row before the file: a kill between the two leaves a stray file,
      // never a queued job whose photograph is gone.
      DeleteHeadAndReread();
      DeleteBiometricPhoto(photo);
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
  ++sheetUse_[ADS_Baskilistesi.FieldByName("Kimlik").AsInteger()];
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
  try {
    PrintSheetPages();
  } catch (...) {
    // A sheet that fails part-way, or that the printer refuses, has used its
    // copies up all the same, so a bad job cannot hold the queue.
    WriteSheetUse();
    throw;
  }
}

void PrintServer::PrintSheetPages() {
  QStringList failures;
  for (;;) {
    const std::vector<QPoint> cells = GridCells(CurrentJob);
    if (cells.empty())
      throw JobError(QStringLiteral("Sheet channel %1: a grid of %2 x %3 holds no photograph")
                         .arg(CurrentJob.kanalismi)
                         .arg(CurrentJob.layout.stepX)
                         .arg(CurrentJob.layout.stepY));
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
    PrintPage(page);
    WriteSheetUse();  // only now that the page is safe
    if (fatal) std::rethrow_exception(fatal);
    if (HasRows() && !Stopping()) {
      ReadCurrentJob();
      ADS_Baskilistesi.Edit();
      ADS_Baskilistesi.FieldByName("yataykesik").SetAsString(marker(db::TCutMarker::cmContinue));
      ADS_Baskilistesi.Post();
      ReadCurrentJob();
      BeginPrintRun();
      continue;
    }
    break;
  }
  if (!failures.isEmpty()) throw JobError(failures.join('\n'));
}

}  // namespace server
