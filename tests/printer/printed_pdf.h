#pragma once
// Finding and measuring the PDF files that the cups-pdf test queues write.

#include <cups/cups.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <optional>

namespace printtest {

// Where the test queues write (set by the test entry point).
inline QString PdfDir() { return QString::fromLocal8Bit(qgetenv("RAVELT_PDF_DIR")); }

// A job title no other test run uses (cups-pdf names its files after it).
inline QString UniqueTitle(const QString& stem) {
  return stem.left(5) + "-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// The PDF that cups-pdf wrote for a job (by its id, or by a title of at most
// 14 characters, which cups-pdf keeps whole), waiting until it is complete.
inline QString WaitForPdfNamed(const QString& prefix, const QString& suffix, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    const QDir dir(PdfDir());
    for (const QString& f : dir.entryList({"*.pdf"}, QDir::Files)) {
      if (!f.startsWith(prefix) || !f.endsWith(suffix)) continue;
      const QString path = dir.filePath(f);
      QProcess p;
      p.start("pdfinfo", {path});
      p.waitForFinished(10000);
      if (p.exitCode() == 0) return path;
    }
    QThread::msleep(200);
  }
  return {};
}

inline QString WaitForPdf(int job, int timeoutMs = 60000) {
  return WaitForPdfNamed(QString(), QString("-job_%1.pdf").arg(job), timeoutMs);
}

inline QString WaitForPdfTitled(const QString& title, int timeoutMs = 60000) {
  return WaitForPdfNamed(title, ".pdf", timeoutMs);
}

struct PdfInfo {
  int pages = 0;
  double widthMm = 0;
  double heightMm = 0;
};

inline PdfInfo ReadPdfInfo(const QString& path) {
  QProcess p;
  p.start("pdfinfo", {path});
  p.waitForFinished(10000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  PdfInfo info;
  const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
  if (size.hasMatch()) {
    info.widthMm = size.captured(1).toDouble() * 25.4 / 72;
    info.heightMm = size.captured(2).toDouble() * 25.4 / 72;
  }
  return info;
}

// The attributes the scheduler keeps for a job, as text (media, copies...).
inline QMap<QString, QString> JobAttributes(int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = QString("ipp://localhost/jobs/%1").arg(job).toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
  QMap<QString, QString> out;
  for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
    if (!ippGetName(a)) continue;
    char text[1024];
    ippAttributeString(a, text, sizeof text);
    out[QString::fromUtf8(ippGetName(a))] = QString::fromUtf8(text);
  }
  ippDelete(answer);
  return out;
}

// A page of the PDF rendered at dpi.
inline QImage RenderPage(const QString& path, int page, int dpi) {
  const QString stem = QDir::temp().filePath(QUuid::createUuid().toString(QUuid::Id128));
  QProcess p;
  p.start("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                       QString::number(page), "-png", "-singlefile", path, stem});
  p.waitForFinished(60000);
  QImage img(stem + ".png");
  QFile::remove(stem + ".png");
  return img;
}

// The box, in millimetres, of the pixels that are clearly not white.
struct BoxMm {
  double left = 0, top = 0, right = 0, bottom = 0;
};
inline std::optional<BoxMm> InkBox(const QImage& page, int dpi) {
  int l = page.width(), t = page.height(), r = -1, b = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
      }
  if (r < 0) return std::nullopt;
  const double mm = 25.4 / dpi;
  return BoxMm{l * mm, t * mm, (r + 1) * mm, (b + 1) * mm};
}

// A dark bitmap with its resolution.
inline QImage DarkImage(int w, int h, int dpi) {
  QImage img(w, h, QImage::Format_RGB888);
  img.fill(Qt::black);
  img.setDotsPerMeterX(qRound(dpi / 0.0254));
  img.setDotsPerMeterY(qRound(dpi / 0.0254));
  return img;
}

}  // namespace printtest
