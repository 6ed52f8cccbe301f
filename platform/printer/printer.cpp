#include "platform/printer/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>

#include "platform/messages.h"
#include "platform/programfolder.h"

namespace platform {
namespace {

TPrinter* installed = nullptr;

constexpr qint64 kReloadEmptyMs = 10000;

QString noDefault() { return msg::NoDefaultPrinter(); }

// A size in tenths of a millimetre as CUPS reads it in a custom media name.
QString mm(int tenths) { return QString::number(tenths / 10.0, 'f', tenths % 10 ? 1 : 0); }

QString mediaFor(const PaperChoice& paper, const QList<CupsMedia>& offered) {
  if (paper.code)
    if (const PaperCode* p = FindPaperCode(paper.code); p && p->media) return p->media;
  for (const CupsMedia& m : offered)
    if (std::abs(m.width - paper.width) <= 2 && std::abs(m.length - paper.length) <= 2)
      return m.name;
  return QString("Custom.%1x%2mm").arg(mm(paper.width), mm(paper.length));
}

QString qualityFor(const DEVMODEW& dm, QString& name) {
  switch (dm.dmPrintQuality) {
    case DMRES_DRAFT:
    case DMRES_LOW:
      name = "print-quality";
      return "3";
    case DMRES_MEDIUM:
      name = "print-quality";
      return "4";
    case DMRES_HIGH:
      name = "print-quality";
      return "5";
    default:
      break;
  }
  if (dm.dmPrintQuality <= 0) return {};
  name = "printer-resolution";
  const int y =
      (dm.dmFields & DM_YRESOLUTION) && dm.dmYResolution > 0 ? dm.dmYResolution : dm.dmPrintQuality;
  return y == dm.dmPrintQuality ? QString("%1dpi").arg(y)
                                : QString("%1x%2dpi").arg(dm.dmPrintQuality).arg(y);
}

}  // namespace

CupsOptions CupsOptionsFor(const DEVMODEW& dm, const PaperChoice& paper,
                           const QList<CupsMedia>& offered) {
  CupsOptions o;
  if (paper.width > 0) o << qMakePair(QString("media"), mediaFor(paper, offered));
  if (dm.dmFields & DM_ORIENTATION)
    o << qMakePair(QString("orientation-requested"),
                   QString(dm.dmOrientation == DMORIENT_LANDSCAPE ? "4" : "3"));
  if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 1)
    o << qMakePair(QString("copies"), QString::number(dm.dmCopies));
  if (dm.dmFields & DM_PRINTQUALITY) {
    QString name;
    const QString value = qualityFor(dm, name);
    if (!value.isEmpty()) o << qMakePair(name, value);
  }
  if ((dm.dmFields & DM_COLOR) && (dm.dmColor == DMCOLOR_MONOCHROME || dm.dmColor == DMCOLOR_COLOR))
    o << qMakePair(QString("print-color-mode"),
                   QString(dm.dmColor == DMCOLOR_COLOR ? "color" : "monochrome"));
  return o;
}

// The open document: its finished pages are in the spool file and in the
// PDF that is sent at the end; the page being drawn is in memory until it is
// finished. Should the PDF fail, or hold a page that must not print (a share
// left incomplete), the spool file is rendered again at the end.
struct OpenDocument {
  OpenDocument(const QString& folder, const SpoolHeader& h, qint64 keepFree)
      : header(h),
        spool(folder, h),
        pdf(std::make_unique<PdfDocument>(PdfPathFor(spool.Path()), h)),
        reserve(keepFree) {}
  // A finished page prints when every share it carries is complete.
  [[nodiscard]] bool Prints(const SpoolShares& page) const {
    return std::all_of(page.begin(), page.end(),
                       [&](const SpoolShare& s) { return complete.contains(s.share); });
  }
  [[nodiscard]] bool AllPagesPrint() const {
    return std::all_of(pages.begin(), pages.end(),
                       [&](const SpoolShares& page) { return Prints(page); });
  }
  SpoolHeader header;
  SpoolWriter spool;
  std::unique_ptr<PdfDocument> pdf;
  SpoolPage draws;
  SpoolPage last;            // the bitmaps of the page finished last
  qint64 reserve = 0;        // the margin the document leaves free on the spool's disk
  QList<SpoolShares> pages;  // the shares of each finished page
  QSet<qint32> complete;
  int number = 1;
  bool flushed = false;  // the current page is already in the spool file
};

namespace {

// The end of every message about a document that could not be sent.
QString keptIn(const QString& path) { return msg::DocumentKept(QDir::toNativeSeparators(path)); }

// Why a document waits: the one kept before it for the same printer, which
// has its own message, could not be sent.
QString waitsFor(const SpoolHeader& document, const QString& earlierTitle) {
  return msg::DocumentWaits(document.title, document.destination, earlierTitle);
}

struct SendResult {
  QString path;
  int job = 0;
  QString error;  // empty when sent
  QString said;   // what the operator should know of a document sent or set aside
};

// Sends the closed spool files of folder in name (creation) order.
QList<SendResult> sendKept(const QString& folder, const KeptNoteHandler& handleNote) {
  QList<SendResult> results;
  QMap<QString, QString> waiting;  // destination -> the title of its earlier document kept
  const QDir dir(folder);
  // A row list without its spool file names that file's rows; without a
  // handler it waits for a call that can name them.
  for (const QString& f : handleNote ? dir.entryList({"*.rows"}, QDir::Files) : QStringList()) {
    SendResult r{dir.filePath(f), 0, {}, {}};
    try {
      r.said = HandOverOrphanRowList(r.path, handleNote);
    } catch (const std::exception& e) {
      r.said = QString::fromUtf8(e.what());
    }
    if (!r.said.isEmpty()) results << r;
  }
  for (const QString& f : dir.entryList({"*.spool"}, QDir::Files, QDir::Name)) {
    SendResult r{dir.filePath(f), 0, {}, {}};
    try {
      ClosedSpool spool(r.path);
      if (!spool.Ours()) continue;  // open in another process
      if (handleNote)
        for (const KeptNote& note : spool.Notes()) handleNote(note);
      const SpoolHeader& header = spool.State().header;
      if (spool.Whole() && waiting.contains(header.destination)) {
        r.error = waitsFor(header, waiting[header.destination]);
      } else {
        try {
          r.job = spool.Print();
          r.said = spool.Said();
        } catch (const PrinterError& e) {
          r.error = e.text;
          if (spool.Whole()) waiting[header.destination] = header.title;
        }
      }
    } catch (const std::exception& e) {
      r.error = QString::fromUtf8(e.what());
    }
    if (!r.error.isEmpty()) r.error += keptIn(r.path);
    results << r;
  }
  return results;
}

}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  doc_.reset();  // an open document stays spooled for the next start
  if (devMode_) GlobalFree(devMode_);
}

void TPrinter::load() {
  // A scheduler that was down (or had no queues) is asked again now and then,
  // so printing resumes without a restart once it is back.
  if (loaded_ && (!entries_.isEmpty() || sinceLoad_.elapsed() < kReloadEmptyMs)) return;
  loaded_ = true;
  sinceLoad_.start();
  for (const CupsDestination& d : CupsDestinations()) {
    entries_ << Entry{d.name, d.makeAndModel, QString(), true, d.isDefault};
    names_ << d.name;
  }
}

const QStringList& TPrinter::Printers() {
  load();
  return names_;
}

// The scheduler's default destination. Queues added without choosing a
// default leave none; the first destination of the list then stands in,
// as on a system that makes an installed printer its default.
int TPrinter::defaultIndex() {
  load();
  int first = -1;
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].isDefault) return i;
    if (first < 0 && entries_[i].installed) first = i;
  }
  if (first < 0) throw PrinterError(noDefault());
  return first;
}

void TPrinter::ensureCurrent() {
  load();
  if (current_ < 0) startAfresh(defaultIndex());
}

int TPrinter::PrinterIndex() {
  ensureCurrent();
  return current_;
}

QByteArray TPrinter::DefaultDevMode(int index) {
  load();
  if (index < 0 || index >= entries_.size()) return {};
  const Entry& e = entries_[index];
  std::optional<CupsMedia> media;
  if (e.installed) media = CupsDefaultMedia(e.device);
  // A destination that names no default paper gets A4, the common default.
  if (!media) media = CupsMedia{"iso_a4_210x297mm", "A4", 2100, 2970};
  return MakeDefaultDevMode(e.device, media->width, media->length, media->name);
}

bool TPrinter::IsInstalled(int index) {
  load();
  return index >= 0 && index < entries_.size() && entries_[index].installed;
}

void TPrinter::startAfresh(int index) {
  const HGLOBAL fresh = GlobalFromBytes(DefaultDevMode(index));
  if (devMode_) GlobalFree(devMode_);
  devMode_ = fresh;
  devModeFile_.clear();
  current_ = index;
}

void TPrinter::SetPrinterIndex(int index) {
  load();
  if (index == -1) return startAfresh(defaultIndex());
  if (index < -1 || index >= entries_.size())
    throw PrinterError(msg::PrinterIndexOutOfRange(index));
  if (index == current_) return;
  startAfresh(index);
}

void TPrinter::GetPrinter(QString& device, QString& driver, QString& port, HGLOBAL& deviceMode) {
  ensureCurrent();
  const Entry& e = entries_[current_];
  device = e.device;
  driver = e.driver;
  port = e.port;
  deviceMode = devMode_;
}

void TPrinter::SetPrinter(const QString& device, const QString& driver, const QString& port,
                          HGLOBAL deviceMode) {
  load();
  int found = -1;
  for (int i = 0; i < entries_.size() && found < 0; ++i)
    if (entries_[i].device == device && (entries_[i].port.isEmpty() || entries_[i].port == port))
      found = i;
  if (found < 0) {
    entries_ << Entry{device, driver, port, false, false};
    names_ << device;
    found = int(entries_.size()) - 1;
  }
  current_ = found;
  if (!deviceMode) deviceMode = GlobalFromBytes(DefaultDevMode(found));
  if (devMode_ && devMode_ != deviceMode) GlobalFree(devMode_);
  devMode_ = deviceMode;
  devModeFile_.clear();
}

bool TPrinter::Printing() const { return doc_ != nullptr; }

void TPrinter::requirePrinting(const QString& asked) const {
  if (!doc_) throw PrinterError(msg::NotPrinting(asked));
}

QString TPrinter::SpoolFolder() const {
  return spoolFolder_.isEmpty() ? InProgramFolder("spool") : spoolFolder_;
}

void TPrinter::SetSpoolFolder(const QString& folder) { spoolFolder_ = folder; }

void TPrinter::SetSpoolReserve(qint64 bytes) { spoolReserve_ = bytes; }

void TPrinter::BeginDoc() {
  if (doc_) throw PrinterError(msg::PrintingInProgress());
  ensureCurrent();
  const Entry& e = entries_[current_];
  if (!e.installed) throw PrinterError(msg::PrinterNotInstalled(e.device));
  const DEVMODEW dm = ReadDevMode(GlobalLock(devMode_), GlobalSize(devMode_));
  GlobalUnlock(devMode_);

  SpoolHeader h;
  h.destination = e.device;
  h.title = Title.isEmpty() ? QString("RAVELTPRINT") : Title;
  PaperChoice paper = EffectivePaper(dm);
  if (paper.unsizedCode)
    throw PrinterError(msg::PaperCodeWithoutSize(paper.unsizedCode,
                                                 QDir::toNativeSeparators(devModeFile_), e.device));
  if (paper.width <= 0) {
    const DEVMODEW fallback = ReadDevMode(DefaultDevMode(current_).constData(), sizeof(DEVMODEW));
    paper = EffectivePaper(fallback);
  }
  const bool landscape = (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  h.pageWidth = landscape ? paper.length : paper.width;
  h.pageLength = landscape ? paper.width : paper.length;
  QList<CupsMedia> offered = papersOf(e.device);
  if (offered.isEmpty())
    offered = media_.value(e.device);
  else
    media_[e.device] = offered;
  h.options = CupsOptionsFor(dm, paper, offered);
  doc_ = std::make_unique<OpenDocument>(SpoolFolder(), h, spoolReserve_);
}

void TPrinter::PrefetchPapers() {
  if (current_ < 0 || current_ >= entries_.size() || !entries_[current_].installed) return;
  const QString device = entries_[current_].device;
  if (prefetch_.valid()) prefetch_.wait();  // one question at a time
  prefetchDevice_ = device;
  prefetchAge_.start();
  prefetch_ = std::async(std::launch::async, [device] { return CupsMediaList(device); });
}

// An answer asked for ahead serves only its own printer, and only while it
// is fresh: a job that failed before its document leaves it unused.
QList<CupsMedia> TPrinter::papersOf(const QString& device) {
  if (!prefetch_.valid()) return CupsMediaList(device);
  const bool fresh = prefetchAge_.elapsed() < kPrefetchFreshMs;
  QList<CupsMedia> answer = prefetch_.get();
  if (fresh && prefetchDevice_ == device) return answer;
  return CupsMediaList(device);
}

namespace {

// True when a page's bitmaps are the very ones of the page before it (the
// same pixels by Qt's cache key, at the same resolution): a copy.
bool SameBitmaps(const SpoolPage& page, const SpoolPage& before) {
  if (page.isEmpty() || page.size() != before.size()) return false;
  for (qsizetype i = 0; i < page.size(); ++i)
    if (page[i].image.cacheKey() != before[i].image.cacheKey() || page[i].dpiX != before[i].dpiX ||
        page[i].dpiY != before[i].dpiY)
      return false;
  return true;
}

// What the documents that wait in the spool folder for the printer hold of
// its disk (all but the open one), as a sentence; empty when none waits.
QString KeptDocumentsOn(const QString& folder, const QString& openSpool) {
  const QString open = QFileInfo(openSpool).completeBaseName();
  int documents = 0;
  qint64 bytes = 0;
  for (const QFileInfo& f :
       QDir(folder).entryInfoList({"*.spool", "*.pdf", "*.pdf.part"}, QDir::Files)) {
    if (f.fileName().startsWith(open + ".")) continue;
    bytes += f.size();
    if (f.suffix() == "spool") ++documents;
  }
  if (documents == 0) return {};
  return msg::DocumentsWaitingHold(documents, msg::Megabytes(bytes));
}

// The document's spool file and its PDF lie on the spool's disk: before
// they grow by the bytes of a page, that disk must keep its reserve free,
// which is the margin plus the page's own bytes once more.
void RequireRoom(const OpenDocument& doc, qint64 bytes, qint64 pageBytes) {
  const QString folder = QFileInfo(doc.spool.Path()).absolutePath();
  const QStorageInfo disk(folder);
  const qint64 free = disk.bytesAvailable();
  const qint64 keep = doc.reserve + pageBytes;
  if (!disk.isValid() || free < 0 || free - bytes >= keep) return;
  throw SpoolRoomError(msg::NoRoomForPage(QDir::toNativeSeparators(folder),
                                          msg::Megabytes(bytes + keep), msg::Megabytes(keep),
                                          msg::Megabytes(free), msg::Megabytes(bytes + keep - free),
                                          KeptDocumentsOn(folder, doc.spool.Path())));
}

// What a copy of the page before costs: its spool record and its PDF page,
// which refers to the image that the first page holds.
constexpr qint64 kCopyBytes = 4096;

void writePage(OpenDocument& doc, const SpoolShares& shares) {
  // The PDF holds the page's pixels about once more, compressed.
  const bool copy = SameBitmaps(doc.draws, doc.last);
  const qint64 pageBytes = copy ? kCopyBytes : SpoolWriter::PageBytes(doc.draws);
  RequireRoom(doc, copy ? kCopyBytes : 2 * pageBytes, pageBytes);
  // The PDF page is written on a worker thread while the spool file takes
  // the page and goes to disk.
  try {
    if (doc.pdf) doc.pdf->AddPage(doc.draws);
  } catch (const PrinterError&) {
    doc.pdf.reset();  // the pages are safe in the spool file
  }
  try {
    if (copy)
      doc.spool.RepeatPage(shares);
    else
      doc.spool.AddPage(doc.draws, shares);
  } catch (...) {
    doc.pdf.reset();  // it would hold a page that the spool file lacks
    throw;
  }
  doc.pages << shares;
  doc.last = doc.draws;
}

void finishPage(OpenDocument& doc, const SpoolShares& shares = {}) {
  if (doc.flushed && doc.draws.isEmpty()) {
    doc.flushed = false;  // written by FlushPage already
    return;
  }
  try {
    writePage(doc, shares);
  } catch (...) {
    // A page refused or cut off is dropped whole: written later without its
    // shares it would print whatever became of its rows.
    doc.draws.clear();
    doc.flushed = true;
    throw;
  }
  doc.draws.clear();
  doc.flushed = false;
}

}  // namespace

void TPrinter::NewPage() {
  requirePrinting(msg::AskedNewPage());
  finishPage(*doc_);
  ++doc_->number;
}

void TPrinter::FlushPage(const SpoolShares& shares) {
  requirePrinting(msg::AskedFlushPage());
  finishPage(*doc_, shares);
  doc_->flushed = true;
}

void TPrinter::CompleteShares(const QList<qint32>& shares, const QByteArray& note) {
  requirePrinting(msg::AskedCompleteShares());
  doc_->spool.CompleteShares(shares, note);
  for (qint32 s : shares) doc_->complete.insert(s);
}

int TPrinter::PageNumber() const { return doc_ ? doc_->number : 0; }

int TPrinter::PagesThatPrint() const {
  if (!doc_) return 0;
  return int(std::count_if(doc_->pages.begin(), doc_->pages.end(),
                           [&](const SpoolShares& page) { return doc_->Prints(page); }));
}

void TPrinter::DrawImage(const QImage& image, double dpiX, double dpiY) {
  requirePrinting(msg::AskedDraw());
  if (image.isNull()) return;
  doc_->draws << SpoolDraw{image, dpiX, dpiY};
}

void TPrinter::EndDoc() {
  requirePrinting(msg::AskedEndDocument());
  // The document is closed whatever happens from here on.
  const std::unique_ptr<OpenDocument> doc = std::move(doc_);
  const QString path = doc->spool.Path();
  finishPage(*doc);
  doc->spool.Close();
  if (doc->pdf) {
    try {
      if (doc->AllPagesPrint()) doc->pdf->Finish();
    } catch (const PrinterError&) {
      // The spool file is rendered again when it is sent.
    }
    doc->pdf.reset();
  }
  // Documents kept before this one go first, so the pages come out in order.
  lastJob_ = 0;
  for (const SendResult& r : sendKept(SpoolFolder(), {})) {
    if (r.path != path) continue;
    if (!r.error.isEmpty()) throw PrinterError(r.error);
    lastJob_ = r.job;
  }
}

TPrinter& Printer() {
  static TPrinter program;
  return installed ? *installed : program;
}

void SetPrinterObject(TPrinter* p) { installed = p; }

QStringList SendKeptDocuments(const KeptNoteHandler& handleNote, bool waiting) {
  QStringList messages;
  for (const SendResult& r : sendKept(Printer().SpoolFolder(), handleNote)) {
    if (!r.said.isEmpty()) messages << r.said;
    if (waiting && !r.error.isEmpty()) messages << r.error;
  }
  return messages;
}

void PrintImage(const QImage& image) {
  const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
  const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
  Printer().DrawImage(image, dpiX, dpiY);
}

}  // namespace platform
