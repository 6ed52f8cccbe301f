#include "platform/printer/spool.h"

#include <sys/file.h>
#include <unistd.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QUuid>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The file: magic, version, the header, then records, each opened by a tag
// and closed by its end word, so that a record a crash cut off is known.
// Version 1 files (pages only, no shares) are still read: all their pages print.
constexpr quint32 kMagic = 0x52565350;  // "RVSP"
constexpr quint32 kVersion = 3;
constexpr quint32 kPageStart = 0x50414745;  // "PAGE": shares, draws
constexpr quint32 kPageEnd = 0x454E4450;    // "ENDP"
constexpr quint32 kRepeat = 0x52455054;     // "REPT": shares of the previous page again
constexpr quint32 kDone = 0x444F4E45;       // "DONE": shares complete, note
constexpr quint32 kJob = 0x4A4F4243;        // "JOBC": the CUPS job created
constexpr quint32 kSent = 0x53454E54;       // "SENT": the scheduler took the document
constexpr quint32 kRecordEnd = 0x454E4452;  // "ENDR"

QImage::Format storedFormat(const QImage& img) {
  return img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888;
}

// A bitmap's fields before its pixels, and the pixels as they lie in img.
void writeDraw(QDataStream& out, const QImage& img, const SpoolDraw& d) {
  out << qint32(img.width()) << qint32(img.height()) << qint32(img.format())
      << qint32(img.bytesPerLine()) << d.dpiX << d.dpiY;
}

// The pixels as they are: compressing them would cost the waiting operator
// more than the disk space it saves. The bytes are img's own, not copied.
QByteArray rawPixels(const QImage& img) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
}

// Fields of a record, as bytes.
QByteArray fields(const std::function<void(QDataStream&)>& write) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  write(out);
  return bytes;
}

// Reads one bitmap, or only passes over its pixels when draw is null.
bool readDraw(QDataStream& in, SpoolDraw* draw) {
  qint32 w, h, format, bpl;
  double dpiX, dpiY;
  in >> w >> h >> format >> bpl >> dpiX >> dpiY;
  if (in.status() != QDataStream::Ok || w <= 0 || h <= 0 || bpl <= 0) return false;
  if (format != QImage::Format_ARGB32 && format != QImage::Format_RGB888) return false;
  const qint64 bytes = qint64(bpl) * h;
  // A header that a crash cut off must not make us read past the file.
  if (in.device()->bytesAvailable() < bytes) return false;
  if (!draw) return in.skipRawData(int(bytes)) == bytes;
  QImage img(w, h, QImage::Format(format));
  if (img.isNull() || img.bytesPerLine() != bpl) return false;
  if (in.readRawData(reinterpret_cast<char*>(img.bits()), int(bytes)) != bytes) return false;
  *draw = SpoolDraw{img, dpiX, dpiY};
  return true;
}

void writeShares(QDataStream& out, const SpoolShares& shares) {
  out << quint32(shares.size());
  for (const SpoolShare& s : shares) out << s.share << s.row << s.copy << s.cells;
}

bool readShares(QDataStream& in, SpoolShares& shares) {
  quint32 n = 0;
  in >> n;
  if (in.status() != QDataStream::Ok || n > 100000) return false;
  for (quint32 i = 0; i < n; ++i) {
    SpoolShare s;
    in >> s.share >> s.row >> s.copy >> s.cells;
    shares << s;
  }
  return in.status() == QDataStream::Ok;
}

// The rest of a page record after its tag; page is null to pass over the pixels.
bool readPage(QDataStream& in, quint32 version, SpoolShares& shares, SpoolPage* page) {
  if (version >= 2 && !readShares(in, shares)) return false;
  quint32 count = 0, end = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > 100000) return false;
  for (quint32 i = 0; i < count; ++i) {
    SpoolDraw d;
    if (!readDraw(in, page ? &d : nullptr)) return false;
    if (page) *page << d;
  }
  in >> end;
  return in.status() == QDataStream::Ok && end == kPageEnd;
}

bool readEnd(QDataStream& in) {
  quint32 end = 0;
  in >> end;
  return in.status() == QDataStream::Ok && end == kRecordEnd;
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

bool readHeader(QDataStream& in, quint32& version, SpoolHeader& header) {
  quint32 magic = 0;
  qint32 w = 0, l = 0;
  in >> magic >> version;
  if (magic != kMagic) version = 0;
  if (version < 1 || version > kVersion) return false;
  in >> header.destination >> header.title >> w >> l;
  if (in.status() != QDataStream::Ok || !readOptions(in, header.options) || w <= 0 || l <= 0)
    return false;
  header.pageWidth = w;
  header.pageLength = l;
  return true;
}

// Reads the records; eachPage, when given, gets every whole page with its
// pixels (otherwise they are passed over).
bool readSpool(QIODevice& io, SpoolState& state,
               const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage) {
  QDataStream in(&io);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0;
  state = SpoolState();
  const bool header = readHeader(in, version, state.header);
  state.version = int(version);
  if (!header) return false;
  state.end = io.pos();
  SpoolPage previous;  // the last page's bitmaps, for the repeats that follow it
  while (!in.atEnd()) {
    quint32 tag = 0;
    in >> tag;
    bool whole = false;
    if (tag == kPageStart) {
      SpoolShares shares;
      SpoolPage page;
      whole = readPage(in, version, shares, eachPage ? &page : nullptr);
      if (whole) {
        state.pages << shares;
        if (eachPage) eachPage(shares, page);
        previous = page;
      }
    } else if (tag == kRepeat) {
      SpoolShares shares;
      whole = !state.pages.isEmpty() && readShares(in, shares) && readEnd(in);
      if (whole) {
        state.pages << shares;
        // The very same bitmaps: a PDF made of them holds each image once.
        if (eachPage) eachPage(shares, previous);
      }
    } else if (tag == kDone) {
      quint32 n = 0;
      QList<qint32> shares;
      in >> n;
      for (quint32 i = 0; i < n && n <= 100000 && in.status() == QDataStream::Ok; ++i) {
        qint32 s = 0;
        in >> s;
        shares << s;
      }
      QByteArray note;
      in >> note;
      whole = n <= 100000 && readEnd(in);
      if (whole) {
        for (qint32 s : shares) state.complete.insert(s);
        state.notes << note;
      }
    } else if (tag == kJob || tag == kSent) {
      qint32 job = 0;
      in >> job;
      whole = readEnd(in);
      if (whole) {
        state.job = job;
        state.sent = state.sent || tag == kSent;
      }
    }
    if (!whole) break;  // a record that a crash cut off, and nothing after it
    state.end = io.pos();
  }
  return true;
}

QString syncError(QFile& file) {
  if (!file.flush()) return file.errorString();
  if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

}  // namespace

void SpoolRecords::Append(const QList<QByteArray>& pieces, bool sync) {
  QString why;
  if (broken_)
    why = QStringLiteral("a record cut off before could not be taken off the file");
  else if (!file_.seek(end_))
    why = file_.errorString();
  for (const QByteArray& piece : pieces) {
    if (!why.isEmpty()) break;
    errno = 0;
    if (file_.write(piece) != piece.size())
      // A write cut part-way leaves the file's error unset; the system's says why.
      why = file_.error() != QFileDevice::NoError || errno == 0
                ? file_.errorString()
                : QString::fromLocal8Bit(std::strerror(errno));
  }
  if (why.isEmpty())
    why = sync ? syncError(file_) : (file_.flush() ? QString() : file_.errorString());
  if (why.isEmpty()) {
    end_ = file_.pos();
    return;
  }
  // The part that was written goes again: a record behind a cut one would
  // be lost to the reader, and a cut one would be taken for what it held.
  file_.unsetError();
  if (!broken_ && !(file_.resize(end_) && file_.seek(end_) && syncError(file_).isEmpty()))
    broken_ = true;
  throw PrinterError(QString("Writing to the spool file %1 failed (%2): what was being written "
                             "is taken off the file again and does not print.")
                         .arg(QDir::toNativeSeparators(file_.fileName()), why));
}

namespace {

QString partialPdfPath(const QString& pdfPath) { return pdfPath + ".part"; }

}  // namespace

bool SpoolState::Prints(const SpoolShares& page) const {
  for (const SpoolShare& s : page)
    if (!complete.contains(s.share)) return false;
  return true;
}

int SpoolState::PagesToPrint() const {
  int n = 0;
  for (const SpoolShares& p : pages) n += Prints(p) ? 1 : 0;
  return n;
}

bool ReadSpoolState(QIODevice& in, SpoolState& state) { return readSpool(in, state, {}); }

QString PdfPathFor(const QString& spoolPath) {
  return spoolPath.endsWith(".spool") ? spoolPath.chopped(6) + ".pdf" : spoolPath + ".pdf";
}

SpoolWriter::SpoolWriter(const QString& folder, const SpoolHeader& header) : records_(file_) {
  if (!QDir().mkpath(folder))
    throw PrinterError(QString("The spool folder %1 cannot be created.").arg(folder));
  const QString name = QString("%1-%2.spool")
                           .arg(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"),
                                QUuid::createUuid().toString(QUuid::Id128));
  file_.setFileName(QDir(folder).filePath(name));
  // Unbuffered: what a write call refuses is known at that call.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    throw PrinterError(QString("The spool file %1 cannot be created: %2")
                           .arg(file_.fileName(), file_.errorString()));
  ::flock(file_.handle(), LOCK_EX | LOCK_NB);
  try {
    records_.Append({fields([&](QDataStream& out) {
                      out << kMagic << kVersion << header.destination << header.title
                          << qint32(header.pageWidth) << qint32(header.pageLength)
                          << header.options;
                    })},
                    true);
  } catch (...) {
    file_.close();
    file_.remove();
    throw;
  }
}

SpoolWriter::~SpoolWriter() { Close(); }

void SpoolWriter::AddPage(const SpoolPage& page, const SpoolShares& shares) {
  QList<QImage> images;  // the stored pixels, alive until they are written
  QList<QByteArray> pieces{fields([&](QDataStream& out) {
    out << kPageStart;
    writeShares(out, shares);
    out << quint32(page.size());
  })};
  for (const SpoolDraw& d : page) {
    images << d.image.convertToFormat(storedFormat(d.image));
    pieces << fields([&](QDataStream& out) { writeDraw(out, images.last(), d); })
           << rawPixels(images.last());
  }
  pieces << fields([](QDataStream& out) { out << kPageEnd; });
  records_.Append(pieces, true);
}

void SpoolWriter::RepeatPage(const SpoolShares& shares) {
  // Handed to the system, not synced: a repeat matters only once its share
  // is complete, and the completion record's sync takes it to disk too.
  records_.Append({fields([&](QDataStream& out) {
                    out << kRepeat;
                    writeShares(out, shares);
                    out << kRecordEnd;
                  })},
                  false);
}

qint64 SpoolWriter::PageBytes(const SpoolPage& page) {
  qint64 bytes = 64;
  for (const SpoolDraw& d : page) {
    const QImage::Format f = storedFormat(d.image);
    bytes += 48 +
             qint64(d.image.width()) * d.image.height() * (f == QImage::Format_RGB888 ? 3 : 4) +
             qint64(d.image.height()) * 3;
  }
  return bytes;
}

void SpoolWriter::CompleteShares(const QList<qint32>& shares, const QByteArray& note) {
  records_.Append({fields([&](QDataStream& out) {
                    out << kDone << quint32(shares.size());
                    for (qint32 s : shares) out << s;
                    out << note << kRecordEnd;
                  })},
                  true);
}

void SpoolWriter::Close() {
  if (file_.isOpen()) file_.close();  // closing releases the lock
}

int RenderSpoolToPdf(const QString& spoolPath, const QString& pdfPath) {
  QFile in(spoolPath);
  if (!in.open(QIODevice::ReadOnly))
    throw PrinterError(
        QString("The spool file %1 cannot be read: %2").arg(spoolPath, in.errorString()));
  SpoolState state;
  if (!ReadSpoolState(in, state) || state.PagesToPrint() == 0) return 0;
  in.seek(0);
  std::unique_ptr<PdfDocument> pdf;
  SpoolState again;
  readSpool(in, again, [&](const SpoolShares& shares, const SpoolPage& page) {
    if (!state.Prints(shares)) return;
    if (!pdf) pdf = std::make_unique<PdfDocument>(pdfPath, state.header);
    pdf->AddPage(page);
  });
  if (!pdf) return 0;
  pdf->Finish();
  return pdf->Pages();
}

ClosedSpool::ClosedSpool(const QString& path) : file_(path), records_(file_) {
  if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
    throw PrinterError(
        QString("The spool file %1 cannot be read: %2").arg(path, file_.errorString()));
  locked_ = ::flock(file_.handle(), LOCK_EX | LOCK_NB) == 0;
  if (locked_) whole_ = ReadSpoolState(file_, state_);
}

void ClosedSpool::append(quint32 tag, qint32 value) {
  // Whatever a crash cut off at the end goes first.
  records_.SetEnd(state_.end);
  records_.Append({fields([&](QDataStream& out) { out << tag << value << kRecordEnd; })}, true);
  state_.end = records_.End();
}

void ClosedSpool::RecordJob(int job) {
  append(kJob, job);
  state_.job = job;
}

void ClosedSpool::Remove() {
  const QString pdf = PdfPathFor(file_.fileName());
  QFile::remove(pdf);
  QFile::remove(partialPdfPath(pdf));
  QFile::remove(file_.fileName());
}

int ClosedSpool::Print() {
  SpoolState& s = state_;
  if (!whole_ && s.version > int(kVersion))
    throw PrinterError(QString("The spool file %1 was written by a newer version of the program.")
                           .arg(QDir::toNativeSeparators(file_.fileName())));
  if (!whole_ || s.sent) {
    Remove();
    return whole_ ? s.job : 0;
  }
  if (s.job > 0) {
    // A kill may have come after the scheduler took the document.
    const CupsJobInfo known = CupsJob(s.job);
    if (known.found && known.documents > 0) {
      append(kSent, s.job);
      Remove();
      return s.job;
    }
    if (known.found && !known.finished) CupsCancelJob(s.job);
  }
  if (s.PagesToPrint() == 0) {
    Remove();
    return 0;
  }
  // A finished PDF beside the file holds exactly its pages that print; the
  // first version wrote it in place, so one of those may be cut off.
  const QString pdf = PdfPathFor(file_.fileName());
  if (s.version < 2 || !QFile::exists(pdf)) RenderSpoolToPdf(file_.fileName(), pdf);
  const int job = CupsPrintPdf(s.header.destination, s.header.title, pdf, s.header.options,
                               [&](int created) { RecordJob(created); });
  s.job = job;
  append(kSent, job);
  Remove();
  return job;
}

int PrintSpoolFile(const QString& spoolPath,
                   const std::function<void(const QByteArray&)>& applyNote) {
  ClosedSpool spool(spoolPath);
  if (!spool.Ours()) return -1;
  if (applyNote)
    for (const QByteArray& note : spool.State().notes) applyNote(note);
  return spool.Print();
}

}  // namespace platform
