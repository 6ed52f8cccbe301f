#include "platform/printer/spool.h"

#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/messages.h"

namespace platform {
namespace {

// The file: magic, version, then records. From version 4 on, every record,
// the header first, is framed: its tag, the length of its body, the body
// (the length of its fields, its fields, then a page's pixels) and the
// CRC-32 of all of it, so that a record that a crash cut off or a disk
// spoilt is known, and the records after it are found again. Versions 1 to 3
// (records opened by a tag and closed by an end word, no check) are still
// read; version 1 files hold pages only, no shares, and all their pages print.
constexpr quint32 kMagic = 0x52565350;  // "RVSP"
constexpr quint32 kVersion = 4;
constexpr quint32 kHeader = 0x48454144;     // "HEAD": destination, title, page size, options
constexpr quint32 kPageStart = 0x50414745;  // "PAGE": shares, draws
constexpr quint32 kPageEnd = 0x454E4450;    // "ENDP"
constexpr quint32 kRepeat = 0x52455054;     // "REPT": shares of the previous page again
// "DONE": shares complete (from version 4 with the pages each carries), note
constexpr quint32 kDone = 0x444F4E45;
constexpr quint32 kJob = 0x4A4F4243;        // "JOBC": the CUPS job created
constexpr quint32 kSent = 0x53454E54;       // "SENT": the scheduler took the document
constexpr quint32 kRecordEnd = 0x454E4452;  // "ENDR"
// The row list: magic, version, then a framed copy of each completion record.
constexpr quint32 kListMagic = 0x5256524C;  // "RVRL"
constexpr quint32 kListVersion = 1;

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

// The header's fields after the magic and version, as every version has them.
bool readHeaderFields(QDataStream& in, SpoolHeader& header) {
  qint32 w = 0, l = 0;
  in >> header.destination >> header.title >> w >> l;
  if (in.status() != QDataStream::Ok || !readOptions(in, header.options) || w <= 0 || l <= 0)
    return false;
  header.pageWidth = w;
  header.pageLength = l;
  return true;
}

bool readHeader(QDataStream& in, quint32& version, SpoolHeader& header) {
  quint32 magic = 0;
  in >> magic >> version;
  if (magic != kMagic) version = 0;
  if (version < 1 || version > kVersion) return false;
  return readHeaderFields(in, header);
}

// --- framed records (version 4) ---------------------------------------------

constexpr qint64 kFileStart = 8;         // magic and version
constexpr qint64 kFront = 16;            // tag, body length, fields length
constexpr qint64 kMaxFields = 64 << 20;  // more is a spoilt length word
constexpr quint32 kTags[] = {kHeader, kPageStart, kRepeat, kDone, kJob, kSent};

quint32 crcOf(quint32 crc, const char* data, qint64 size) {
  while (size > 0) {
    const uInt n = uInt(std::min<qint64>(size, 1 << 30));
    crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(data), n));
    data += n;
    size -= n;
  }
  return crc;
}

// A framed record's pieces: the front with its fields, the pixels, the check.
QList<QByteArray> framed(quint32 tag, const QByteArray& fieldBytes,
                         const QList<QByteArray>& pixels = {}) {
  qint64 pixelBytes = 0;
  for (const QByteArray& p : pixels) pixelBytes += p.size();
  QByteArray front = fields([&](QDataStream& out) {
    out << tag << quint64(4 + fieldBytes.size() + pixelBytes) << quint32(fieldBytes.size());
  });
  front += fieldBytes;
  quint32 crc = crcOf(0, front.constData(), front.size());
  for (const QByteArray& p : pixels) crc = crcOf(crc, p.constData(), p.size());
  QList<QByteArray> pieces{front};
  pieces << pixels << fields([&](QDataStream& out) { out << crc; });
  return pieces;
}

struct DrawFields {
  qint32 width = 0, height = 0, format = 0, bytesPerLine = 0;
  double dpiX = 0, dpiY = 0;
};

// A page record's fields: its shares, its number in the document, its bitmaps.
bool readPageFields(QDataStream& in, SpoolShares& shares, qint32& number, QList<DrawFields>& draws,
                    qint64& pixelBytes) {
  quint32 count = 0;
  if (!readShares(in, shares)) return false;
  in >> number >> count;
  if (in.status() != QDataStream::Ok || count > 100000) return false;
  pixelBytes = 0;
  for (quint32 i = 0; i < count; ++i) {
    DrawFields d;
    in >> d.width >> d.height >> d.format >> d.bytesPerLine >> d.dpiX >> d.dpiY;
    if (in.status() != QDataStream::Ok || d.width <= 0 || d.height <= 0 || d.bytesPerLine <= 0)
      return false;
    if (d.format != QImage::Format_ARGB32 && d.format != QImage::Format_RGB888) return false;
    pixelBytes += qint64(d.bytesPerLine) * d.height;
    draws << d;
  }
  return true;
}

struct Record {
  quint32 tag = 0;
  QByteArray fields;
  SpoolPage page;   // a page's bitmaps, when they are read
  qint64 next = 0;  // where the record after it begins
};

enum class Read { Whole, Damaged, End };

// Reads framed records. Pixels are read into the page (pixels), or only
// checked (check), or passed over (neither: the page's check is not made).
class RecordReader {
 public:
  RecordReader(QIODevice& io, bool pixels, bool check)
      : io_(io), size_(io.size()), pixels_(pixels), check_(check || pixels) {}

  Read At(qint64 pos, Record& r) {
    r = Record();
    if (pos >= size_) return Read::End;
    if (!io_.seek(pos)) return Read::Damaged;
    const QByteArray front = io_.read(kFront);
    if (front.size() < kFront) return Read::Damaged;
    QDataStream f(front);
    quint64 body = 0;
    quint32 fieldBytes = 0;
    f >> r.tag >> body >> fieldBytes;
    if (std::find(std::begin(kTags), std::end(kTags), r.tag) == std::end(kTags) || body < 4 ||
        fieldBytes > body - 4 || fieldBytes > kMaxFields || body > quint64(size_ - pos - kFront))
      return Read::Damaged;
    r.next = pos + 12 + qint64(body) + 4;
    if (r.next > size_) return Read::Damaged;
    r.fields = io_.read(fieldBytes);
    if (r.fields.size() != qint64(fieldBytes)) return Read::Damaged;
    quint32 crc = crcOf(crcOf(0, front.constData(), kFront), r.fields.constData(), fieldBytes);
    const qint64 pixelBytes = qint64(body) - 4 - fieldBytes;
    bool check = check_ || r.tag != kPageStart;
    if (r.tag == kPageStart) {
      if (!readPixels(r, pixelBytes, crc)) return Read::Damaged;
    } else if (pixelBytes != 0) {
      return Read::Damaged;
    }
    if (!io_.seek(r.next - 4)) return Read::Damaged;
    const QByteArray tail = io_.read(4);
    if (tail.size() != 4) return Read::Damaged;
    QDataStream t(tail);
    quint32 stored = 0;
    t >> stored;
    return !check || stored == crc ? Read::Whole : Read::Damaged;
  }

  // The first place after from where a whole record begins; -1 when none.
  qint64 Resync(qint64 from, Record& r) {
    const bool check = check_;
    check_ = true;  // a place found by its tag must prove itself
    qint64 pos = from;
    qint64 found = -1;
    while (found < 0 && pos + kFront <= size_ && io_.seek(pos)) {
      const QByteArray chunk = io_.read(1 << 20);
      qint64 best = -1;
      for (quint32 tag : kTags) {
        const QByteArray word = fields([&](QDataStream& out) { out << tag; });
        const qint64 at = chunk.indexOf(word);
        if (at >= 0 && (best < 0 || at < best)) best = at;
      }
      if (best < 0) {
        if (chunk.size() < 4) break;
        pos += chunk.size() - 3;
      } else if (At(pos + best, r) == Read::Whole) {
        found = pos + best;
      } else {
        pos += best + 1;
      }
    }
    check_ = check;
    return found;
  }

 private:
  bool readPixels(Record& r, qint64 pixelBytes, quint32& crc) {
    QDataStream in(r.fields);
    in.setVersion(QDataStream::Qt_6_0);
    SpoolShares shares;
    qint32 number = 0;
    QList<DrawFields> draws;
    qint64 expected = 0;
    if (!readPageFields(in, shares, number, draws, expected) || expected != pixelBytes)
      return false;
    if (!check_) return true;  // passed over: the reader seeks to the check
    for (const DrawFields& d : draws) {
      const qint64 bytes = qint64(d.bytesPerLine) * d.height;
      if (pixels_) {
        QImage img(d.width, d.height, QImage::Format(d.format));
        if (img.isNull() || img.bytesPerLine() != d.bytesPerLine) return false;
        if (io_.read(reinterpret_cast<char*>(img.bits()), bytes) != bytes) return false;
        crc = crcOf(crc, reinterpret_cast<const char*>(img.constBits()), bytes);
        r.page << SpoolDraw{img, d.dpiX, d.dpiY};
        continue;
      }
      scratch_.resize(4 << 20);
      for (qint64 left = bytes; left > 0;) {
        const qint64 n = io_.read(scratch_.data(), std::min<qint64>(left, scratch_.size()));
        if (n <= 0) return false;
        crc = crcOf(crc, scratch_.constData(), n);
        left -= n;
      }
    }
    return true;
  }

  QIODevice& io_;
  qint64 size_;
  bool pixels_;
  bool check_;
  QByteArray scratch_;
};

bool readHeaderFields(const QByteArray& bytes, SpoolHeader& header) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  return readHeaderFields(in, header);
}

// What a whole record adds to the state; false when its fields make no sense.
class StateBuilder {
 public:
  StateBuilder(SpoolState& state,
               const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage)
      : state_(state), eachPage_(eachPage) {}

  bool Add(const Record& r) {
    QDataStream in(r.fields);
    in.setVersion(QDataStream::Qt_6_0);
    if (r.tag == kPageStart) {
      SpoolShares shares;
      qint32 number = 0;
      QList<DrawFields> draws;
      qint64 bytes = 0;
      if (!readPageFields(in, shares, number, draws, bytes)) return false;
      previous_ = r.page;
      previousNumber_ = number;
      page(shares);
      return true;
    }
    if (r.tag == kRepeat) {
      SpoolShares shares;
      qint32 number = 0, repeats = 0;
      if (!readShares(in, shares)) return false;
      in >> number >> repeats;
      // A copy of a page that could not be read back cannot be printed either.
      if (in.status() != QDataStream::Ok || repeats != previousNumber_ || repeats < 0) return false;
      page(shares);
      return true;
    }
    if (r.tag == kDone) {
      quint32 n = 0;
      in >> n;
      if (in.status() != QDataStream::Ok || n > 100000) return false;
      SpoolDone done;
      for (quint32 i = 0; i < n; ++i) {
        qint32 share = 0, pages = 0;
        in >> share >> pages;
        done.shares << share;
        state_.expected[share] = pages;
      }
      in >> done.note;
      if (in.status() != QDataStream::Ok) return false;
      for (qint32 share : done.shares) state_.complete.insert(share);
      state_.notes << done.note;
      state_.done << done;
      return true;
    }
    if (r.tag == kJob || r.tag == kSent) {
      qint32 job = 0;
      in >> job;
      if (in.status() != QDataStream::Ok) return false;
      state_.job = job;
      state_.sent = state_.sent || r.tag == kSent;
      return true;
    }
    return false;  // a second header
  }

  // After a damaged stretch the page before it is not known.
  void Lost() { previousNumber_ = -1; }

 private:
  void page(const SpoolShares& shares) {
    state_.pages << shares;
    QSet<qint32> ids;
    for (const SpoolShare& s : shares) ids.insert(s.share);
    for (qint32 id : ids) ++state_.read[id];
    if (eachPage_) eachPage_(shares, previous_);
  }

  SpoolState& state_;
  const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage_;
  SpoolPage previous_;
  qint32 previousNumber_ = -1;
};

// The framed records from pos on. A record that cannot be read is passed
// over, and the next whole one found by its tag.
void readRecords(RecordReader& reader, StateBuilder& builder, qint64 pos, SpoolState& state) {
  Record r;
  while (pos >= 0) {
    const Read got = reader.At(pos, r);
    if (got == Read::End) break;
    if (got == Read::Whole && builder.Add(r)) {
      pos = r.next;
      state.end = pos;
      continue;
    }
    state.damaged = true;
    builder.Lost();
    pos = reader.Resync(pos + 1, r);
    // A record cut off at the end is what a kill leaves; one with whole
    // records after it was spoilt.
    if (pos >= 0) ++state.unreadable;
  }
}

// The records of a version 4 file after its magic and version.
bool readFramed(QIODevice& io, SpoolState& state, bool check,
                const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage) {
  RecordReader reader(io, bool(eachPage), check);
  StateBuilder builder(state, eachPage);
  Record r;
  qint64 pos = kFileStart;
  const bool header = reader.At(pos, r) == Read::Whole && r.tag == kHeader &&
                      readHeaderFields(r.fields, state.header);
  if (header) {
    pos = r.next;
    state.end = pos;
  } else {
    state.damaged = true;
    pos = reader.Resync(pos + 1, r);
  }
  readRecords(reader, builder, pos, state);
  return header;
}

// Reads the records of a file of version 1 to 3; eachPage, when given, gets
// every whole page with its pixels (otherwise they are passed over).
bool readOldSpool(QIODevice& io, SpoolState& state,
                  const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage) {
  QDataStream in(&io);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0;
  const bool header = readHeader(in, version, state.header);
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

// Reads a spool file of any version we know; eachPage, when given, gets
// every whole page with its pixels; check makes the pages' checks also when
// their pixels are not wanted.
bool readSpool(QIODevice& io, SpoolState& state, bool check,
               const std::function<void(const SpoolShares&, const SpoolPage&)>& eachPage) {
  state = SpoolState();
  if (!io.seek(0)) return false;
  const QByteArray start = io.read(kFileStart);
  QDataStream in(start);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  if (start.size() >= 4 && magic != kMagic) {
    state.foreign = true;
    return false;
  }
  state.version = start.size() == kFileStart ? int(version) : 0;
  if (state.version < 1 || state.version > int(kVersion)) return false;
  if (state.version >= 4) return readFramed(io, state, check, eachPage);
  io.seek(0);
  return readOldSpool(io, state, eachPage);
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
    why = msg::SpoolRecordLeftCut();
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
  CutBack(end_);
  throw PrinterError(msg::SpoolWriteFailed(QDir::toNativeSeparators(file_.fileName()), why));
}

void SpoolRecords::CutBack(qint64 end) {
  end_ = end;
  file_.unsetError();
  if (!broken_ && !(file_.resize(end_) && file_.seek(end_) && syncError(file_).isEmpty()))
    broken_ = true;
}

namespace {

QString partialPdfPath(const QString& pdfPath) { return pdfPath + ".part"; }

}  // namespace

bool SpoolState::Prints(const SpoolShares& page) const {
  for (const SpoolShare& s : page)
    if (!Whole(s.share)) return false;
  return true;
}

bool SpoolState::Whole(qint32 share) const {
  if (!complete.contains(share)) return false;
  const auto pages = expected.find(share);
  return pages == expected.end() || read.value(share) == *pages;
}

int SpoolState::PagesToPrint() const {
  int n = 0;
  for (const SpoolShares& p : pages) n += Prints(p) ? 1 : 0;
  return n;
}

bool ReadSpoolState(QIODevice& in, SpoolState& state) { return readSpool(in, state, true, {}); }

QString RowListPathFor(const QString& spoolPath) {
  return (spoolPath.endsWith(".spool") ? spoolPath.chopped(6) : spoolPath) + ".rows";
}

void AddRowList(const QString& listPath, SpoolState& state) {
  QFile list(listPath);
  if (!list.open(QIODevice::ReadOnly)) return;
  // Its records carry their own checks: a spoilt start loses nothing else.
  SpoolState listed;
  const std::function<void(const SpoolShares&, const SpoolPage&)> noPages;
  RecordReader reader(list, false, true);
  StateBuilder builder(listed, noPages);
  readRecords(reader, builder, kFileStart, listed);
  for (const SpoolDone& d : listed.done) {
    if (std::all_of(d.shares.begin(), d.shares.end(),
                    [&](qint32 share) { return state.complete.contains(share); }))
      continue;
    for (qint32 share : d.shares) {
      state.complete.insert(share);
      state.expected[share] = listed.expected.value(share);
    }
    state.notes << d.note;
    state.done << d;
  }
  // The scheduler numbers its jobs upwards: the later one holds the document.
  state.job = std::max(state.job, listed.job);
  state.sent = state.sent || listed.sent;
}

namespace {

// The pages of a completion record's shares, as it says.
int pagesOf(const SpoolState& state, const SpoolDone& done) {
  int pages = 0;
  for (qint32 share : done.shares) pages += state.expected.value(share);
  return pages;
}

}  // namespace

QString PdfPathFor(const QString& spoolPath) {
  return spoolPath.endsWith(".spool") ? spoolPath.chopped(6) + ".pdf" : spoolPath + ".pdf";
}

SpoolWriter::SpoolWriter(const QString& folder, const SpoolHeader& header)
    : records_(file_), listed_(list_) {
  if (!QDir().mkpath(folder)) throw PrinterError(msg::SpoolFolderCannotCreate(folder));
  const QString name = QString("%1-%2.spool")
                           .arg(QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"),
                                QUuid::createUuid().toString(QUuid::Id128));
  file_.setFileName(QDir(folder).filePath(name));
  // Unbuffered: what a write call refuses is known at that call.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    throw PrinterError(msg::SpoolFileCannotCreate(file_.fileName(), file_.errorString()));
  ::flock(file_.handle(), LOCK_EX | LOCK_NB);
  QList<QByteArray> pieces{fields([](QDataStream& out) { out << kMagic << kVersion; })};
  pieces << framed(kHeader, fields([&](QDataStream& out) {
                     out << header.destination << header.title << qint32(header.pageWidth)
                         << qint32(header.pageLength) << header.options;
                   }));
  try {
    records_.Append(pieces, true);
  } catch (...) {
    file_.close();
    file_.remove();
    throw;
  }
}

SpoolWriter::~SpoolWriter() { Close(); }

void SpoolWriter::counted(const SpoolShares& shares) {
  QSet<qint32> ids;
  for (const SpoolShare& s : shares) ids.insert(s.share);
  for (qint32 id : ids) ++pagesOf_[id];
  ++pages_;
}

void SpoolWriter::AddPage(const SpoolPage& page, const SpoolShares& shares) {
  QList<QImage> images;  // the stored pixels, alive until they are written
  QList<QByteArray> pixels;
  for (const SpoolDraw& d : page) {
    images << d.image.convertToFormat(storedFormat(d.image));
    pixels << rawPixels(images.last());
  }
  const QByteArray head = fields([&](QDataStream& out) {
    writeShares(out, shares);
    out << qint32(pages_) << quint32(page.size());
    for (int i = 0; i < page.size(); ++i) writeDraw(out, images[i], page[i]);
  });
  records_.Append(framed(kPageStart, head, pixels), true);
  lastPage_ = pages_;
  counted(shares);
}

void SpoolWriter::RepeatPage(const SpoolShares& shares) {
  // Handed to the system, not synced: a repeat matters only once its share
  // is complete, and the completion record's sync takes it to disk too.
  records_.Append(framed(kRepeat, fields([&](QDataStream& out) {
                           writeShares(out, shares);
                           out << qint32(pages_) << qint32(lastPage_);
                         })),
                  false);
  counted(shares);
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
  // Each share with the pages that carry it: a page that cannot be read back
  // leaves its share short, and none of the share's pages prints.
  const QList<QByteArray> done = framed(kDone, fields([&](QDataStream& out) {
                                          out << quint32(shares.size());
                                          for (qint32 s : shares)
                                            out << s << qint32(pagesOf_.value(s));
                                          out << note;
                                        }));
  const qint64 before = records_.End();
  records_.Append(done, true);
  try {
    list(done);
  } catch (...) {
    // A share complete in the file alone would print while its rows stay
    // queued: the record goes again, and the rows print later.
    records_.CutBack(before);
    throw;
  }
}

void SpoolWriter::list(const QList<QByteArray>& record) {
  if (!list_.isOpen()) {
    list_.setFileName(RowListPathFor(file_.fileName()));
    if (!list_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
      throw PrinterError(msg::RowListCannotCreate(QDir::toNativeSeparators(list_.fileName()),
                                                  list_.errorString()));
  }
  QList<QByteArray> pieces = record;
  if (listed_.End() == 0)
    pieces.prepend(fields([](QDataStream& out) { out << kListMagic << kListVersion; }));
  listed_.Append(pieces, true);
}

void SpoolWriter::Close() {
  if (file_.isOpen()) file_.close();  // closing releases the lock
  if (list_.isOpen()) list_.close();
}

int RenderSpoolToPdf(const QString& spoolPath, const QString& pdfPath) {
  QFile in(spoolPath);
  if (!in.open(QIODevice::ReadOnly))
    throw PrinterError(msg::SpoolFileCannotRead(spoolPath, in.errorString()));
  SpoolState state;
  if (!ReadSpoolState(in, state)) return 0;
  AddRowList(RowListPathFor(spoolPath), state);
  const int pages = state.PagesToPrint();
  if (pages == 0) return 0;
  std::unique_ptr<PdfDocument> pdf;
  SpoolState again;
  int rendered = 0;
  readSpool(in, again, true, [&](const SpoolShares& shares, const SpoolPage& page) {
    if (!state.Prints(shares)) return;
    if (!pdf) pdf = std::make_unique<PdfDocument>(pdfPath, state.header);
    pdf->AddPage(page);
    ++rendered;
  });
  // The pages that the check pass found and the render does not: the file
  // is not what it said (its records were checked by a version that had no
  // checks, or it changed meanwhile).
  if (rendered != pages) throw SpoolUnreadable(msg::SpoolPagesNotReadBack(pages - rendered, pages));
  pdf->Finish();
  return pdf->Pages();
}

ClosedSpool::ClosedSpool(const QString& path) : file_(path), records_(file_) {
  if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
    throw PrinterError(msg::SpoolFileCannotRead(path, file_.errorString()));
  locked_ = ::flock(file_.handle(), LOCK_EX | LOCK_NB) == 0;
  if (!locked_) return;
  // A finished PDF beside the file holds its pages that print: their pixels
  // are not read again to check them.
  pdfReady_ = QFile::exists(PdfPathFor(path));
  whole_ = readSpool(file_, state_, !pdfReady_, {});
  AddRowList(RowListPathFor(path), state_);
  pdfReady_ = pdfReady_ && state_.version >= 2;
}

void ClosedSpool::append(quint32 tag, qint32 value) {
  // Whatever a crash cut off at the end goes first.
  records_.SetEnd(state_.end);
  const QByteArray job = fields([&](QDataStream& out) { out << value; });
  records_.Append(state_.version >= 4
                      ? framed(tag, job)
                      : QList<QByteArray>{fields([&](QDataStream& out) { out << tag; }), job,
                                          fields([](QDataStream& out) { out << kRecordEnd; })},
                  true);
  state_.end = records_.End();
  // The row list keeps the job too: were this record lost from a damaged
  // file, a document that the scheduler holds would be sent again. A copy
  // that cannot be written loses only that safeguard.
  QFile list(RowListPathFor(file_.fileName()));
  if (state_.version < 4 || !list.exists() ||
      !list.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return;
  SpoolRecords listed(list);
  listed.SetEnd(list.size());
  try {
    listed.Append(framed(tag, job), true);
  } catch (const PrinterError&) {
  }
}

void ClosedSpool::RecordJob(int job) {
  append(kJob, job);
  state_.job = job;
}

void ClosedSpool::Remove() {
  // The list first: left without its file it would name rows that printed.
  QFile::remove(RowListPathFor(file_.fileName()));
  const QString pdf = PdfPathFor(file_.fileName());
  QFile::remove(pdf);
  QFile::remove(partialPdfPath(pdf));
  QFile::remove(file_.fileName());
}

QString ClosedSpool::setAside(const QString& why) {
  const QString name = QDir::toNativeSeparators(file_.fileName());
  const QFileInfo info(file_.fileName());
  const QDir aside(info.dir().filePath("damaged"));
  const QString to = aside.filePath(info.fileName());
  const QString pdf = PdfPathFor(file_.fileName());
  QFile::remove(pdf);
  QFile::remove(partialPdfPath(pdf));
  if (!QDir().mkpath(aside.path()) || !QFile::rename(file_.fileName(), to))
    return msg::SpoolCannotSetAside(name, why, QDir::toNativeSeparators(aside.path()));
  // Its rows are named already; the list goes with it, or goes.
  const QString list = RowListPathFor(file_.fileName());
  if (QFile::exists(list) && !QFile::rename(list, RowListPathFor(to))) QFile::remove(list);
  return msg::SpoolSetAside(name, why, QDir::toNativeSeparators(to));
}

QList<KeptNote> ClosedSpool::Notes() const {
  const SpoolState& s = state_;
  const auto rowsOf = [&](const QList<qint32>& shares) {
    QList<qint32> rows;
    for (const SpoolShares& page : s.pages)
      for (const SpoolShare& share : page)
        if (shares.contains(share.share) && !rows.contains(share.row)) rows << share.row;
    return rows;
  };
  QList<KeptNote> notes;
  QList<qint32> done;
  for (const SpoolDone& d : s.done) {
    bool prints = whole_;
    for (qint32 share : d.shares) prints = prints && (pdfReady_ || s.Whole(share));
    notes << KeptNote{d.note, rowsOf(d.shares), prints, pagesOf(s, d)};
    done << d.shares;
  }
  if (s.version < 4) {  // notes only, no checks
    notes.clear();
    for (const QByteArray& note : s.notes) notes << KeptNote{note, {}, whole_};
  }
  if (!s.damaged || pdfReady_) return notes;
  // A damaged file may have lost completion records: the rows of its other
  // shares are named, unless a page that prints carries them.
  QList<qint32> printed, shares;
  for (const SpoolShares& page : s.pages)
    for (const SpoolShare& share : page) {
      if (whole_ && s.Prints(page) && !printed.contains(share.row)) printed << share.row;
      if (!done.contains(share.share) && !shares.contains(share.share)) shares << share.share;
    }
  for (qint32 share : shares) {
    QList<qint32> rows = rowsOf({share});
    rows.removeIf([&](qint32 row) { return printed.contains(row); });
    if (!rows.isEmpty()) notes << KeptNote{{}, rows, false};
  }
  return notes;
}

int ClosedSpool::Print() {
  said_.clear();
  SpoolState& s = state_;
  const QString name = QDir::toNativeSeparators(file_.fileName());
  if (!whole_) {
    if (s.version > int(kVersion)) throw PrinterError(msg::SpoolFromNewerVersion(name));
    // Not ours to delete: another program's file that only bears our name.
    if (s.foreign) {
      said_ = msg::NotASpoolFile(name);
      return 0;
    }
    said_ = setAside(file_.size() == 0 ? msg::SpoolFileEmpty() : msg::SpoolHeaderDamaged());
    return 0;
  }
  if (s.sent) {
    Remove();
    return s.job;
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
  if (s.unreadable > 0 && !pdfReady_) said_ = msg::SpoolDamaged(name, s.unreadable);
  if (s.PagesToPrint() == 0) {
    Remove();
    return 0;
  }
  // A finished PDF beside the file holds exactly its pages that print; the
  // first version wrote it in place, so one of those may be cut off.
  const QString pdf = PdfPathFor(file_.fileName());
  if (!pdfReady_) {
    try {
      RenderSpoolToPdf(file_.fileName(), pdf);
    } catch (const SpoolUnreadable& e) {
      // It would hold up every document behind it for ever.
      said_ = setAside(e.text);
      return 0;
    }
  }
  const int job = CupsPrintPdf(s.header.destination, s.header.title, pdf, s.header.options,
                               [&](int created) { RecordJob(created); });
  s.job = job;
  append(kSent, job);
  Remove();
  return job;
}

QString HandOverOrphanRowList(const QString& listPath, const KeptNoteHandler& handleNote) {
  const QString spool = (listPath.endsWith(".rows") ? listPath.chopped(5) : listPath) + ".spool";
  if (QFile::exists(spool)) return {};
  SpoolState state;
  AddRowList(listPath, state);
  try {
    // The scheduler took the document before its file went: its pages print.
    if (state.sent || (state.job > 0 && CupsJob(state.job).documents > 0)) {
      QFile::remove(listPath);
      return {};
    }
  } catch (const PrinterError&) {
    return {};  // asked again at the next call
  }
  for (const SpoolDone& d : state.done) handleNote(KeptNote{d.note, {}, false, pagesOf(state, d)});
  QFile::remove(listPath);
  if (state.done.isEmpty()) return {};
  return msg::SpoolFileMissing(QDir::toNativeSeparators(spool));
}

int PrintSpoolFile(const QString& spoolPath, const KeptNoteHandler& handleNote) {
  ClosedSpool spool(spoolPath);
  if (!spool.Ours()) return -1;
  if (handleNote)
    for (const KeptNote& note : spool.Notes()) handleNote(note);
  return spool.Print();
}

}  // namespace platform
