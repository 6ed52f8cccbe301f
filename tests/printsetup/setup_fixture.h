/*
 * This header gives the setup tests a fixture. It holds a temporary folder for setup files,
 * scripted dialogs, helpers that read the current queue name and device mode, and little-endian
 * writers for building setup files by hand. ForeignSetup lays out such a file as three UTF-16 name
 * fields of 522 bytes each at 0, 522 and 1044. Padding follows, then the device-mode size as 32
 * bits at 1568, then the device mode itself at 1572.
 */
#pragma once
// The printer setup component against a printer object of the test's own.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dialogs.h"
#include "platform/printer/printsetupdialog.h"
#include "printsetup/qxprintersetupdialog.h"
#include "tests/printer/printer_fixture.h"

namespace setuptest {

using namespace printsetup;
using namespace platform;

// Little-endian field writers for setup files built by hand.
inline void Put16(QByteArray& b, int at, int v) {
  // The low byte comes first: 0x0401 is written as 01 04.
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
// Put32 writes four bytes, lowest first: 0x12345678 becomes 78 56 34 12.
inline void Put32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void PutName(QByteArray& b, int at, const QString& name) {
  // Each character is written as one UTF-16 code unit. No terminator is written, so the zeros
  // already in the buffer end the name.
  for (int i = 0; i < name.size(); ++i) Put16(b, at + 2 * i, name[i].unicode());
}

// A setup file as another installation writes it: the 1572-byte record, then
// a device mode of the documented layout and privateBytes driver bytes.
struct ForeignSetup {
  QString printer = "EPSON L800 Series";
  std::int16_t paperSize = 256;
  std::int16_t paperWidth = 1020, paperLength = 1520;
  std::int16_t orientation = 1, copies = 2;
  // The print-quality bit is left out, so the -4 written at dm + 90 travels unmarked.
  quint32 fields = 0x1 | 0x2 | 0x4 | 0x8 | 0x100;
  int privateBytes = 1200;

  QByteArray Bytes() const {
    // With the default 1200 private bytes, n = 220 + 1200 = 1420, and the whole file is 1572 +
    // 1420 = 2992 bytes.
    const int n = 220 + privateBytes;
    QByteArray b(1572 + n, '\0');
    PutName(b, 0, printer);
    PutName(b, 522, "EPSON L800 Series");
    PutName(b, 1044, "USB001");
    // The size at 1568 tells a loader how many device-mode bytes follow. The bad-file tests
    // overwrite it.
    Put32(b, 1568, quint32(n));
    const int dm = 1572;
    // dmDeviceName holds 32 units. Taking 31 leaves the last unit zero from the fill, as a
    // terminator.
    PutName(b, dm, QString("EPSON L800 Series").left(31));
    Put16(b, dm + 64, 0x0401);  // dmSpecVersion
    Put16(b, dm + 66, 0x0300);  // dmDriverVersion
    // dmSize says the public part is 220 bytes, so the driver's bytes begin at dm + 220.
    Put16(b, dm + 68, 220);     // dmSize
    Put16(b, dm + 70, privateBytes);
    Put32(b, dm + 72, fields);
    Put16(b, dm + 76, orientation);
    Put16(b, dm + 78, paperSize);
    Put16(b, dm + 80, paperLength);
    Put16(b, dm + 82, paperWidth);
    Put16(b, dm + 84, 100);  // dmScale
    Put16(b, dm + 86, copies);
    Put16(b, dm + 90, -4);  // dmPrintQuality, not marked
    for (int i = 0; i < privateBytes; ++i) b[dm + 220 + i] = char(0xA5 ^ i);  // a driver's own
    return b;
  }
};

// SetupTest builds on PrinterTest, which supplies the printer. It fails at once if the temporary
// folder could not be made.
class SetupTest : public printtest::PrinterTest {
 protected:
  void SetUp() override {
    printtest::PrinterTest::SetUp();
    ASSERT_TRUE(dir.isValid());
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // An ASSERT in this void helper returns only from the helper, and the test goes on after a
  // failed open.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Read returns an empty array if the file cannot be opened, so a missing file compares as empty.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString Current() { return printer->Printers()[printer->PrinterIndex()]; }
  // CurrentDevMode returns the device-mode bytes behind the printer's handle, private driver bytes
  // included.
  QByteArray CurrentDevMode() {
    QString d, dr, p;
    HGLOBAL h = 0;
    printer->GetPrinter(d, dr, p, h);
    return GlobalBytes(h);
  }
  DEVMODEW CurrentPublic() {
    const QByteArray b = CurrentDevMode();
    return ReadDevMode(b.constData(), std::size_t(b.size()));
  }
  // Index gives -1 for a name that is not installed.
  int Index(const QString& name) { return int(printer->Printers().indexOf(name)); }

  QTemporaryDir dir;
  ScriptedDialogs dialogs;
};

}  // namespace setuptest
