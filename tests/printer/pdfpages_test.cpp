// The pixels of a document's PDF as a printer reads them. For pages of
// varied bitmaps (a photographic roll page and its copy, two bitmaps at two
// resolutions on one page, a grey one, one with soft transparency, a single
// pixel) the page count and size, each image's kind, size, resolution on the
// page and object, and a hash of its decoded pixels stay what they were when
// the pages were last looked at; so does each page rendered.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "platform/printer/spool.h"

namespace platform {
namespace {

// Grain over smooth light and hard edges, as photographs have.
QImage Photo(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB888);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.scanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int n = int(rng() % 32), edge = (x / 97 + y / 61) % 2 ? 60 : 0;
      p[0] = uchar((x * 200 / w + n + edge) & 0xFF);
      p[1] = uchar((y * 180 / h + n) & 0xFF);
      p[2] = uchar((128 + n - edge) & 0xFF);
    }
  }
  return img;
}

QImage Grey(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x * 255 / w) ^ (y & 0x1F);
      img.setPixel(x, y, qRgb(v, v, v));
    }
  return img;
}

QImage SoftEdged(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgba(x * 2, 255 - y, 90, (x + y) * 255 / (w + h)));
  return img;
}

QString Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString PixelHash(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (int y = 0; y < rgb.height(); ++y)
    h.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3));
  return QString::fromLatin1(h.result().toHex().left(12));
}

// One line per page size, image and rendered page.
QStringList Signature(const QString& pdf, const QString& folder) {
  QStringList lines;
  for (const QString& line : Output("pdfinfo", {"-f", "1", "-l", "99", pdf}).split('\n'))
    if (line.startsWith("Page")) lines << line.simplified();
  QStringList objects;  // the order in which image objects first appear
  const QStringList list = Output("pdfimages", {"-list", pdf}).split('\n').mid(2);
  const QString prefix = QDir(folder).filePath("img");
  Output("pdfimages", {"-png", pdf, prefix});
  int n = 0;
  for (const QString& line : list) {
    const QStringList c = line.simplified().split(' ');
    if (c.size() < 14) continue;
    const QString object = c[10] + " " + c[11];
    if (!objects.contains(object)) objects << object;
    const QImage decoded(QString("%1-%2.png").arg(prefix).arg(n++, 3, 10, QChar('0')));
    lines << QStringList{"page",
                         c[0],
                         c[2],
                         c[3] + "x" + c[4],
                         c[5],
                         c[6],
                         c[7],
                         c[8],
                         c[9],
                         c[12] + "x" + c[13] + "ppi",
                         "object",
                         QString::number(objects.indexOf(object)),
                         PixelHash(decoded)}
                 .join(' ');
  }
  Output("pdftoppm", {"-r", "40", "-png", pdf, QDir(folder).filePath("page")});
  for (const QString& f : QDir(folder).entryList({"page*.png"}, QDir::Files, QDir::Name))
    lines << "rendered " + f + " " + PixelHash(QImage(QDir(folder).filePath(f)));
  return lines;
}

TEST(PdfPages, VariedPagesKeepTheirPixels) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("pages.pdf");
  SpoolHeader header;
  header.title = QString::fromUtf8("Sayfalar çğış");
  header.pageWidth = 1020;
  header.pageLength = 1520;
  {
    PdfDocument doc(pdf, header);
    const QImage roll = Photo(1204, 1794, 1);
    doc.AddPage({{roll, 300, 300}});
    doc.AddPage({{roll, 300, 300}});  // a copy
    doc.AddPage({{Photo(611, 403, 2), 300, 300}, {Grey(201, 150), 150, 150}});
    doc.AddPage({{SoftEdged(120, 90), 96, 96}});
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(qRgb(10, 200, 30));
    doc.AddPage({{dot, 72, 72}});
    doc.Finish();
  }
  // Made by the PDF writer the pages were first checked with.
  const QStringList expected = {
      "Pages: 5",
      "Page 1 size: 289 x 431 pts",
      "Page 1 rot: 0",
      "Page 2 size: 289 x 431 pts",
      "Page 2 rot: 0",
      "Page 3 size: 289 x 431 pts",
      "Page 3 rot: 0",
      "Page 4 size: 289 x 431 pts",
      "Page 4 rot: 0",
      "Page 5 size: 289 x 431 pts",
      "Page 5 rot: 0",
      "page 1 image 1204x1794 rgb 3 8 image no 300x300ppi object 0 c56e6af2a61b",
      "page 2 image 1204x1794 rgb 3 8 image no 300x300ppi object 0 c56e6af2a61b",
      "page 3 image 611x403 rgb 3 8 image no 300x300ppi object 1 473336489db1",
      "page 3 image 201x150 rgb 3 8 image no 150x150ppi object 2 2ee327ee3ea5",
      "page 4 image 120x90 rgb 3 8 image no 96x96ppi object 3 53eb37ba6d88",
      "page 4 smask 120x90 gray 1 8 image no 96x96ppi object 3 3890665bea5e",
      "page 5 image 1x1 rgb 3 8 image no 72x72ppi object 4 3ff258dabb72",
      "rendered page-1.png d627aa0aa7e0",
      "rendered page-2.png d627aa0aa7e0",
      "rendered page-3.png 4430395e67ae",
      "rendered page-4.png b5e004bac112",
      "rendered page-5.png 6c913a0d93e0",
  };
  EXPECT_EQ(Signature(pdf, dir.path()).join('\n').toStdString(), expected.join('\n').toStdString());
}

}  // namespace
}  // namespace platform
