#pragma once
// The build folder's own schedulers that scripts/cups starts, each with the
// queues RaveltPDF and RaveltPDF-Roll: "cups", whose default destination is
// RaveltPDF and on which every test prints, and "cups-nodefault", which has
// no default destination.

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "platform/printer/printer.h"

namespace testsupport {

struct TestScheduler {
  QString socket;      // CUPS_SERVER
  QString serverRoot;  // CUPS_SERVERROOT
  QString pdfDir;      // where its queues write their PDF files
};

// The scheduler of the build folder binaryDir in its folder name: the socket
// that scripts/cups start recorded, or where it would be, so that a test run
// without it fails with "cannot be reached".
inline TestScheduler BuildScheduler(const QString& binaryDir, const QString& name) {
  const QString folder = binaryDir + "/" + name;
  TestScheduler s{folder + "/cupsd.sock", folder + "/etc", folder + "/pdf"};
  QFile recorded(folder + "/server");
  if (recorded.open(QIODevice::ReadOnly))
    s.socket = QString::fromLocal8Bit(recorded.readAll()).trimmed();
  return s;
}

inline TestScheduler SchedulerWithoutDefault() {
  return BuildScheduler(qEnvironmentVariable("RAVELT_BINARY_DIR"), "cups-nodefault");
}

// While it lives, this process and the programs it starts print on
// scheduler s, whose PDF files the tests read in RAVELT_PDF_DIR; the
// program's printer is a fresh one that knows only s's destinations.
class OnScheduler {
 public:
  explicit OnScheduler(const TestScheduler& s) {
    set("CUPS_SERVER", s.socket);
    set("CUPS_SERVERROOT", s.serverRoot);
    set("RAVELT_PDF_DIR", s.pdfDir);
    cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again
    platform::SetPrinterObject(&printer_);
  }
  ~OnScheduler() {
    platform::SetPrinterObject(nullptr);
    for (const auto& [name, value] : previous_) qputenv(name.constData(), value);
    cupsSetServer(nullptr);
  }
  OnScheduler(const OnScheduler&) = delete;
  OnScheduler& operator=(const OnScheduler&) = delete;

  platform::TPrinter& Printer() { return printer_; }

 private:
  void set(const char* name, const QString& value) {
    previous_ << qMakePair(QByteArray(name), qgetenv(name));
    qputenv(name, value.toLocal8Bit());
  }
  QList<QPair<QByteArray, QByteArray>> previous_;
  platform::TPrinter printer_;
};

}  // namespace testsupport
