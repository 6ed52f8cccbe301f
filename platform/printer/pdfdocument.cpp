// The document's PDF, written by the program itself: each bitmap is an image
// object whose pixels are deflated in bands on worker threads, joined into
// one zlib stream, and each page draws its bitmaps centred at their natural
// size. A bitmap drawn again (a copy) refers to the object it made before.
// A page is written while the caller goes on (the spool file, not the PDF,
// makes it safe); the next page and the end wait for it, in order.
#include <zlib.h>

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/printer/spool.h"

namespace platform {
namespace {

constexpr int kPdfResolution = 1200;  // placement units per inch, as the pages were laid out
// The fastest deflate: on photographs it costs about a third of the default
// level's time for a few per cent more bytes.
constexpr int kLevel = 1;
// A band of at least this many bytes goes to a thread of its own.
constexpr qsizetype kBandBytes = 256 * 1024;

QString partialPdfPath(const QString& pdfPath) { return pdfPath + ".part"; }

QByteArray Number(double v) {
  QByteArray s = QByteArray::number(v, 'f', 4);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s == "-0" ? QByteArray("0") : s;
}

// What a PDF image stream holds of a bitmap, row by row: its colour or its alpha.
struct ImageRows {
  enum Kind { kRgb, kAlpha } kind;
  const QImage& image;  // RGB888 or ARGB32
  [[nodiscard]] qsizetype Bytes() const { return kind == kRgb ? image.width() * 3 : image.width(); }
  // The row's stream bytes: in place for RGB888, else packed into scratch.
  const uchar* Row(int y, std::vector<uchar>& scratch) const {
    const uchar* line = image.constScanLine(y);
    if (image.format() == QImage::Format_RGB888) return line;
    scratch.resize(size_t(Bytes()));
    const int w = image.width();
    const QRgb* px = reinterpret_cast<const QRgb*>(line);
    uchar* out = scratch.data();
    for (int x = 0; x < w; ++x) {
      switch (kind) {
        case kRgb:
          *out++ = uchar(qRed(px[x]));
          *out++ = uchar(qGreen(px[x]));
          *out++ = uchar(qBlue(px[x]));
          break;
        case kAlpha:
          *out++ = uchar(qAlpha(px[x]));
          break;
      }
    }
    return scratch.data();
  }
};

bool AnyTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(px[x]) != 255) return true;
  }
  return false;
}

// A band's deflated bytes. The buffer is left uninitialised, so only the
// pages that deflate writes are ever touched: a page's worst case is about
// its raw size, its photograph's deflated bytes far fewer.
}  // namespace

struct DeflatedBand {
  std::unique_ptr<uchar[]> out;
  size_t capacity = 0;
  size_t used = 0;
  uLong adler = 1;
  qsizetype bytes = 0;
  void Reserve(size_t n) {
    std::unique_ptr<uchar[]> bigger(new uchar[n]);
    if (used) std::memcpy(bigger.get(), out.get(), used);
    out = std::move(bigger);
    capacity = n;
  }
};

namespace {

// Deflates rows [begin, end) as one piece of a zlib stream: the last piece
// ends the stream, the others end on a byte boundary (a sync flush).
void DeflateBand(const ImageRows& rows, int begin, int end, bool last, DeflatedBand& band) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw PrinterError(msg::PrintFileCannotCompress());
  const qsizetype rowBytes = rows.Bytes();
  band.Reserve(deflateBound(&z, uLong(rowBytes) * uLong(end - begin)) + 64);
  std::vector<uchar> scratch;
  auto room = [&] {
    if (band.used == band.capacity) band.Reserve(band.capacity * 2);
    z.next_out = band.out.get() + band.used;
    z.avail_out = uInt(band.capacity - band.used);
  };
  auto step = [&](int flush) {
    room();
    const int r = deflate(&z, flush);
    band.used = band.capacity - z.avail_out;
    return r;
  };
  for (int y = begin; y < end; ++y) {
    const uchar* row = rows.Row(y, scratch);
    band.adler = adler32(band.adler, row, uInt(rowBytes));
    z.next_in = const_cast<uchar*>(row);
    z.avail_in = uInt(rowBytes);
    while (z.avail_in > 0) step(Z_NO_FLUSH);
  }
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    const int r = step(flush);
    if ((last && r == Z_STREAM_END) || (!last && r == Z_OK && z.avail_out > 0)) break;
  }
  band.bytes = rowBytes * (end - begin);
  deflateEnd(&z);
}

}  // namespace

// A zlib stream in pieces: its header, the bands in order, its check value.
struct DeflatedPixels {
  QByteArray head;
  std::vector<DeflatedBand> bands;
  QByteArray tail;
  [[nodiscard]] qsizetype Size() const {
    qsizetype size = head.size() + tail.size();
    for (const DeflatedBand& b : bands) size += qsizetype(b.used);
    return size;
  }
};

namespace {

// The rows as one zlib stream, deflated in bands side by side.
DeflatedPixels Deflate(const ImageRows& rows) {
  const int height = rows.image.height();
  const qsizetype total = rows.Bytes() * height;
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  const int bands = int(std::clamp<qsizetype>(total / kBandBytes, 1, std::min(threads, height)));
  DeflatedPixels d;
  d.bands.resize(static_cast<size_t>(bands));
  std::vector<std::exception_ptr> failed(static_cast<size_t>(bands));
  auto work = [&](int i) {
    try {
      DeflateBand(rows, height * i / bands, height * (i + 1) / bands, i == bands - 1,
                  d.bands[size_t(i)]);
    } catch (...) {
      failed[size_t(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < bands; ++i) helpers.emplace_back(work, i);
  work(0);
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  d.head.append(char(0x78)).append(char(0x01));  // zlib header of the fastest level
  uLong adler = 1;
  for (const DeflatedBand& b : d.bands) adler = adler32_combine(adler, b.adler, z_off_t(b.bytes));
  for (int shift = 24; shift >= 0; shift -= 8) d.tail.append(char((adler >> shift) & 0xFF));
  return d;
}

// A text string of any characters: UTF-16 with its byte order mark, in hex.
QByteArray TextString(const QString& text) {
  QByteArray utf16("\xFE\xFF", 2);
  for (QChar c : text) utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  return "<" + utf16.toHex() + ">";
}

}  // namespace

PdfDocument::PdfDocument(const QString& pdfPath, const SpoolHeader& header)
    : path_(pdfPath), title_(header.title), file_(partialPdfPath(pdfPath)) {
  const QPageSize size(QSizeF(header.pageWidth / 10.0, header.pageLength / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  pagePoints_ = layout.fullRectPoints().size();
  sheet_ = layout.fullRectPixels(kPdfResolution).size();
}

PdfDocument::~PdfDocument() {
  if (writing_.valid()) writing_.wait();  // a failure no longer matters
  file_.close();
  QFile::remove(partialPdfPath(path_));  // nothing once finished
}

void PdfDocument::fail() const { throw PrinterError(msg::PrintFileCannotWrite(path_)); }

void PdfDocument::write(const QByteArray& bytes) {
  if (file_.write(bytes) != bytes.size()) fail();
}

int PdfDocument::newObject() {
  offsets_.append(-1);
  return int(offsets_.size());
}

void PdfDocument::writeObject(int number, const QByteArray& body) {
  offsets_[number - 1] = file_.pos();
  write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfDocument::beginStream(int number, const QByteArray& dictionary, qsizetype length) {
  offsets_[number - 1] = file_.pos();
  write(QByteArray::number(number) + " 0 obj\n<< " + dictionary + " /Length " +
        QByteArray::number(length) + " >>\nstream\n");
}

void PdfDocument::writeStream(int number, const QByteArray& dictionary, const QByteArray& data) {
  beginStream(number, dictionary, data.size());
  write(data);
  write("\nendstream\nendobj\n");
}

// The deflated pieces go to the file as they are, never joined in memory.
void PdfDocument::writeStream(int number, const QByteArray& dictionary,
                              const DeflatedPixels& data) {
  beginStream(number, dictionary, data.Size());
  write(data.head);
  for (const DeflatedBand& b : data.bands)
    if (file_.write(reinterpret_cast<const char*>(b.out.get()), qint64(b.used)) != qint64(b.used))
      fail();
  write(data.tail);
  write("\nendstream\nendobj\n");
}

int PdfDocument::imageObject(const QImage& image) {
  const auto known = images_.constFind(image.cacheKey());
  if (known != images_.constEnd()) return *known;
  const QImage pixels = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                        : image.format() == QImage::Format_RGB888
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
  const int number = newObject();
  QByteArray dictionary = "/Type /XObject /Subtype /Image /Width " +
                          QByteArray::number(pixels.width()) + " /Height " +
                          QByteArray::number(pixels.height()) + " /BitsPerComponent 8";
  if (pixels.hasAlphaChannel() && AnyTransparent(pixels)) {
    const int mask = newObject();
    writeStream(mask,
                "/Type /XObject /Subtype /Image /Width " + QByteArray::number(pixels.width()) +
                    " /Height " + QByteArray::number(pixels.height()) +
                    " /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode",
                Deflate({ImageRows::kAlpha, pixels}));
    dictionary += " /SMask " + QByteArray::number(mask) + " 0 R";
  }
  writeStream(number, dictionary + " /ColorSpace /DeviceRGB /Filter /FlateDecode",
              Deflate({ImageRows::kRgb, pixels}));
  images_.insert(image.cacheKey(), number);
  return number;
}

void PdfDocument::AddPage(const SpoolPage& page) {
  wait();
  // A copy of a page before is written now: its images are there already.
  if (std::all_of(page.begin(), page.end(), [this](const SpoolDraw& d) {
        return d.image.isNull() || images_.contains(d.image.cacheKey());
      }))
    return writePage(page);
  writing_ = std::async(std::launch::async, [this, page] { writePage(page); });
}

void PdfDocument::wait() {
  if (writing_.valid()) writing_.get();
}

void PdfDocument::writePage(const SpoolPage& page) {
  if (pages_ == 0) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail();
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    for (int i = 0; i < 3; ++i) newObject();  // the catalog, the page tree, the document's info
  }
  const double scale = 72.0 / kPdfResolution;
  const QPointF centre(sheet_.width() / 2.0, sheet_.height() / 2.0);
  QByteArray content, resources;
  for (const SpoolDraw& d : page) {
    if (d.image.isNull()) continue;
    const double dpiX = d.dpiX > 0 ? d.dpiX : 96, dpiY = d.dpiY > 0 ? d.dpiY : 96;
    const QSizeF natural(d.image.width() * kPdfResolution / dpiX,
                         d.image.height() * kPdfResolution / dpiY);
    const QRectF target(centre - QPointF(natural.width() / 2, natural.height() / 2), natural);
    const QByteArray name = "/Im" + QByteArray::number(imageObject(d.image));
    if (!resources.contains(name + " ")) resources += name + " " + name.mid(3) + " 0 R ";
    content += "q " + Number(target.width() * scale) + " 0 0 " + Number(target.height() * scale) +
               " " + Number(target.left() * scale) + " " +
               Number(pagePoints_.height() - target.bottom() * scale) + " cm " + name + " Do Q\n";
  }
  const int contents = newObject();
  writeStream(contents, "", content);
  const int number = newObject();
  writeObject(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(pagePoints_.width()) +
                          " " + Number(pagePoints_.height()) + "] /Resources << /XObject << " +
                          resources + ">> >> /Contents " + QByteArray::number(contents) +
                          " 0 R >>");
  pageObjects_ << number;
  ++pages_;
  if (!file_.flush()) fail();
}

void PdfDocument::Finish() {
  wait();
  if (pages_ == 0 || !file_.isOpen()) fail();
  writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
  QByteArray kids;
  for (int page : pageObjects_) kids += QByteArray::number(page) + " 0 R ";
  writeObject(2,
              "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(pages_) + " >>");
  writeObject(3, "<< /Title " + TextString(title_) + " /Creator (RAVELTPRINT) /CreationDate (D:" +
                     QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toLatin1() +
                     "Z) >>");
  const qint64 xref = file_.pos();
  QByteArray table =
      "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (qint64 offset : offsets_)
    table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  table += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  write(table);
  if (!file_.flush()) fail();
  file_.close();
  QFile::remove(path_);
  if (!QFile::rename(partialPdfPath(path_), path_)) fail();
}

}  // namespace platform
