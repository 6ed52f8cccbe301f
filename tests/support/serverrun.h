#pragma once

// The built raveltK35 run in a program folder of a test, and the cups-pdf
// files it prints: their page counts and sizes and the queue that printed
// them. Used by the tests that feed the server files from elsewhere.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QThread>
#include <memory>

#include "platform/printer/devmode.h"
#include "printsetup/printerconfig.h"

namespace testsupport {

struct PdfInfo {
  int pages = 0;
  QSizeF points;
};

inline PdfInfo ReadPdfInfo(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(30000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  PdfInfo info;
  info.pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out).captured(1).toInt();
  const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(out);
  info.points = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
  return info;
}

// Millimetres in PDF points.
inline double Points(double mm) { return mm / 25.4 * 72; }

// The complete PDF files whose names hold text, once count of them are
// there or time runs out.
inline QStringList WaitForPdfs(const QString& text, int count, int seconds = 60) {
  const QDir out(qEnvironmentVariable("RAVELT_PDF_DIR"));
  QElapsedTimer t;
  t.start();
  QStringList found;
  while (t.elapsed() < seconds * 1000) {
    found.clear();
    for (const QFileInfo& f : out.entryInfoList({"*.pdf"}, QDir::Files))
      if (f.fileName().contains(text) && ReadPdfInfo(f.filePath()).pages > 0) found << f.filePath();
    if (found.size() >= count) break;
    QThread::msleep(300);
  }
  found.sort();
  return found;
}

// The CUPS queue that printed a cups-pdf file (named "..._job_<id>.pdf").
// cups-pdf writes the file before the scheduler counts the job completed, so
// every job is asked for, whatever its state.
inline QString QueueOf(const QString& pdf) {
  const QString id = QRegularExpression(R"(job_(\d+)\.pdf$)").match(pdf).captured(1);
  for (const QString& queue : {QString("RaveltPDF-Roll"), QString("RaveltPDF")}) {
    QProcess p;
    p.start("lpstat", {"-W", "all", "-o", queue});
    p.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
      if (line.startsWith(queue + "-" + id + " ")) return queue;
  }
  return {};
}

// A channel setup file as the channel editor saves it: the printer's names
// and its device mode with the given paper (tenths of a millimetre).
inline void WriteChannelSetup(const QString& file, const QString& printer, int width, int length) {
  QByteArray block = platform::MakeDefaultDevMode(printer, width, length, QString());
  platform::DEVMODEW dm = platform::ReadDevMode(block.constData(), block.size());
  platform::SetDevModePaper(dm, width, length, QString());
  dm.dmOrientation = platform::DMORIENT_PORTRAIT;
  dm.dmFields |= platform::DM_ORIENTATION;
  platform::WriteDevMode(dm, block.data(), block.size());
  printsetup::TPrinterConfig record = printsetup::EmptyPrinterConfig();
  printsetup::SetRecordName(record.PrinterName, printer);
  record.SizeOfDeviceMode = block.size();
  printsetup::WriteSetupFile(file, record, block.constData(), block.size());
}

// True when the test environment has the scheduler's output folder and the
// built programs (scripts/test sets both).
inline bool HasPrintEnvironment() {
  return !qEnvironmentVariable("RAVELT_PDF_DIR").isEmpty() &&
         !qEnvironmentVariable("RAVELT_PROGRAM_FOLDER").isEmpty();
}

// A copy of the built raveltK35 in folder, run off screen; killed at the end.
class ServerProcess {
 public:
  explicit ServerProcess(const QString& folder) : folder_(folder) {}
  ~ServerProcess() {
    if (process_) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }

  // Copies the program into the folder and starts it; false when it could not.
  bool Start() {
    const QString built = QDir(qEnvironmentVariable("RAVELT_PROGRAM_FOLDER")).filePath("raveltK35");
    const QString program = QDir(folder_).filePath("raveltK35");
    if (!QFile::exists(program) && !QFile::copy(built, program)) return false;
    QDir(folder_).mkpath("tmp");
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("TMPDIR", QDir(folder_).filePath("tmp"));
    process_->setProcessEnvironment(e);
    process_->setWorkingDirectory(QDir::rootPath());
    process_->start(program, {});
    return process_->waitForStarted(10000);
  }

  // What the server wrote on standard error so far.
  QString Errors() { return process_ ? QString::fromUtf8(process_->readAllStandardError()) : ""; }

 private:
  QString folder_;
  std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
