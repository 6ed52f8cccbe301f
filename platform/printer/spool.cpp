#include "platform/printer/spool.h"

#include <sys/file.h>
#include <unistd.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

namespace platform {
namespace {

constexpr quint32 kMagic = 0x52565350;  // "RVSP"
constexpr quint32 kVersion = 1;
constexpr quint32 kPageStart = 0x50414745;  // "PAGE"
constexpr quint32 kPageEnd = 0x454E4450;    // "ENDP"
constexpr int kPdfResolution = 1200;        // painter units per inch on the PDF page

QImage::Format storedFormat(const QImage& img) {
  return img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888;
}

void writeDraw(QDataStream& out, const SpoolDraw& d) {
  const QImage img = d.image.convertToFormat(storedFormat(d.image));
  out << qint32(img.width()) << qint32(img.height()) << qint32(img.format())
      << qint32(img.bytesPerLine()) << d.dpiX << d.dpiY;
  // The pixels as they are: compressing them would cost the waiting
  // operator more than the disk space it saves.
  out.writeRawData(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes()));
}

bool readDraw(QDataStream& in, SpoolDraw& d) {
  qint32 w, h, format, bpl;
  in >> w >> h >> format >> bpl >> d.dpiX >> d.dpiY;
  if (in.status() != QDataStream::Ok || w <= 0 || h <= 0 || bpl <= 0) return false;
  if (format != QImage::Format_ARGB32 && format != QImage::Format_RGB888) return false;
  QImage img(w, h, QImage::Format(format));
  // A header that a crash cut off must not make us read past the file.
  if (img.isNull() || img.bytesPerLine() != bpl ||
      in.device()->bytesAvailable() < img.sizeInBytes())
    return false;
  if (in.readRawData(reinterpret_cast<char*>(img.bits()), int(img.sizeInBytes())) !=
      img.sizeInBytes())
    return false;
  d.image = img;
  return true;
}

bool readPage(QDataStream& in, SpoolPage& page) {
  quint32 start = 0, count = 0, end = 0;
  in >> start >> count;
  if (in.status() != QDataStream::Ok || start != kPageStart || count > 100000) return false;
  for (quint32 i = 0; i < count; ++i) {
    SpoolDraw d;
    if (!readDraw(in, d)) return false;
    page << d;
  }
  in >> end;
  return in.status() == QDataStream::Ok && end == kPageEnd;
}

QDataStream& operator<<(QDataStream& out, const CupsOptions& options) {
  out << qint32(options.size());
  for (const auto& [k, v] : options) out << k << v;
  return out;
}

bool readOptions(QDataStream& in, CupsOptions& options) {
  qint32 n = 0;
  in >> n;
  if (n < 0 || n > 1000) return false;
  for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
    QString k, v;
    in >> k >> v;
    options << qMakePair(k, v);
  }
  return in.status() == QDataStream::Ok;
}

}  // namespace

QString PdfPathFor(const QString& spoolPath) {
  return spoolPath.endsWith(".spool") ? spoolPath.chopped(6) + ".pdf" : spoolPath + ".pdf";
}

SpoolWriter::SpoolWriter(const QString& folder, const SpoolHeader& header) {
  if (!QDir().mkpath(folder))
    throw PrinterError(QString("The spool folder %1 cannot be created.").arg(folder));
  const QString name = QString("%1-%2.spool")
                           .arg(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"),
                                QUuid::createUuid().toString(QUuid::Id128));
  file_.setFileName(QDir(folder).filePath(name));
  if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw PrinterError(QString("The spool file %1 cannot be created: %2")
                           .arg(file_.fileName(), file_.errorString()));
  ::flock(file_.handle(), LOCK_EX | LOCK_NB);
  QDataStream out(&file_);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << header.destination << header.title << qint32(header.pageWidth)
      << qint32(header.pageLength) << header.options;
  sync();
}

SpoolWriter::~SpoolWriter() { Close(); }

void SpoolWriter::AddPage(const SpoolPage& page) {
  QDataStream out(&file_);
  out.setVersion(QDataStream::Qt_6_0);
  out << kPageStart << quint32(page.size());
  for (const SpoolDraw& d : page) writeDraw(out, d);
  out << kPageEnd;
  sync();
}

void SpoolWriter::sync() {
  if (!file_.flush() || ::fsync(file_.handle()) != 0)
    throw PrinterError(QString("The spool file %1 cannot be written: %2")
                           .arg(file_.fileName(), file_.errorString()));
}

void SpoolWriter::Close() {
  if (file_.isOpen()) file_.close();  // closing releases the lock
}

bool ReadSpool(QIODevice& io, SpoolHeader& header,
               const std::function<void(const SpoolPage&)>& eachPage) {
  QDataStream in(&io);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  qint32 w = 0, l = 0;
  in >> magic >> version;
  if (magic != kMagic || version != kVersion) return false;
  in >> header.destination >> header.title >> w >> l;
  if (in.status() != QDataStream::Ok || !readOptions(in, header.options) || w <= 0 || l <= 0)
    return false;
  header.pageWidth = w;
  header.pageLength = l;
  while (!in.atEnd()) {
    SpoolPage page;
    if (!readPage(in, page)) break;  // a page that a crash cut off
    eachPage(page);
  }
  return true;
}

PdfDocument::PdfDocument(const QString& pdfPath, const SpoolHeader& header)
    : path_(pdfPath), writer_(pdfPath) {
  writer_.setTitle(header.title);
  writer_.setCreator("RAVELTPRINT");
  writer_.setResolution(kPdfResolution);
  const QPageSize size(QSizeF(header.pageWidth / 10.0, header.pageLength / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  writer_.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

PdfDocument::~PdfDocument() {
  if (painter_.isActive()) painter_.end();
}

void PdfDocument::AddPage(const SpoolPage& page) {
  if (pages_ == 0) {
    if (!painter_.begin(&writer_))
      throw PrinterError(QString("The print file %1 cannot be written.").arg(path_));
    // The page must come out exactly as the operator saw it: no lossy JPEG.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
  } else if (!writer_.newPage()) {
    throw PrinterError(QString("The print file %1 cannot be written.").arg(path_));
  }
  ++pages_;
  const QRectF sheet(0, 0, writer_.width(), writer_.height());
  for (const SpoolDraw& d : page) {
    const double dpiX = d.dpiX > 0 ? d.dpiX : 96, dpiY = d.dpiY > 0 ? d.dpiY : 96;
    const QSizeF natural(d.image.width() * kPdfResolution / dpiX,
                         d.image.height() * kPdfResolution / dpiY);
    const QRectF target(sheet.center() - QPointF(natural.width() / 2, natural.height() / 2),
                        natural);
    painter_.drawImage(target, d.image);
  }
}

void PdfDocument::Finish() {
  if (painter_.isActive() && !painter_.end())
    throw PrinterError(QString("The print file %1 cannot be written.").arg(path_));
}

int RenderSpoolToPdf(const QString& spoolPath, const QString& pdfPath, SpoolHeader* headerOut) {
  QFile in(spoolPath);
  if (!in.open(QIODevice::ReadOnly))
    throw PrinterError(
        QString("The spool file %1 cannot be read: %2").arg(spoolPath, in.errorString()));
  SpoolHeader header;
  std::unique_ptr<PdfDocument> pdf;
  const bool ok = ReadSpool(in, header, [&](const SpoolPage& page) {
    if (!pdf) pdf = std::make_unique<PdfDocument>(pdfPath, header);
    pdf->AddPage(page);
  });
  // A header that a crash cut off: no page of it was ever finished.
  if (!ok) return 0;
  if (headerOut) *headerOut = header;
  if (!pdf) return 0;
  pdf->Finish();
  return pdf->Pages();
}

int SendDocument(const QString& spoolPath, const QString& pdfPath, const SpoolHeader& header) {
  const int job = CupsPrintPdf(header.destination, header.title, pdfPath, header.options);
  QFile::remove(pdfPath);
  QFile::remove(spoolPath);
  return job;
}

int PrintSpoolFile(const QString& spoolPath) {
  QFile lock(spoolPath);
  if (!lock.open(QIODevice::ReadOnly))
    throw PrinterError(
        QString("The spool file %1 cannot be read: %2").arg(spoolPath, lock.errorString()));
  if (::flock(lock.handle(), LOCK_EX | LOCK_NB) != 0) return -1;  // open in another process

  SpoolHeader header;
  const QString pdfPath = PdfPathFor(spoolPath);
  try {
    if (RenderSpoolToPdf(spoolPath, pdfPath, &header) > 0)
      return SendDocument(spoolPath, pdfPath, header);
  } catch (...) {
    QFile::remove(pdfPath);
    throw;
  }
  QFile::remove(pdfPath);
  QFile::remove(spoolPath);
  return 0;
}

}  // namespace platform
