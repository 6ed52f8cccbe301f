/*
 * These tests check the setup file that SaveSetup writes and LoadSetup reads: a 1572-byte record
 * naming the printer, then the device mode byte for byte. A stored name selects the first
 * installed queue it begins, ignoring case. Damaged files are checked to leave the printer, its
 * device mode and SetupType as they were, with only a file shorter than the record raising
 * EInOutError. Other tests cover names cut at 260 units, backslash paths resolved against the
 * current folder, and a failed save.
 */
#include <gtest/gtest.h>

#include "tests/printer/printed_pdf.h"
#include "tests/printsetup/setup_fixture.h"

using namespace setuptest;

using SetupFile = SetupTest;

TEST_F(SetupFile, SaveThenLoadRoundTripsPrinterAndDeviceModeBytes) {
  TQXPrinterSetupDialog c;
  printer->SetPrinterIndex(Index("RaveltPDF-Roll"));
  QByteArray mode = CurrentDevMode();
  // The last byte lies in the driver's private part. Its survival shows those bytes are written
  // and read back unchanged.
  mode[mode.size() - 1] = '\x7E';  // private bytes travel untouched
  printer->SetPrinter("RaveltPDF-Roll", "", "", GlobalFromBytes(mode));

  c.SetSetupFileName(Path("roll.cfg"));
  c.SaveSetup();
  EXPECT_EQ(c.SetupType(), stSaved);
  const QByteArray file = Read(Path("roll.cfg"));
  // The file is the 1572-byte record followed by exactly the device-mode bytes.
  ASSERT_EQ(file.size(), 1572 + mode.size());
  EXPECT_EQ(file.mid(1572), mode);
  // UTF-16 name, its terminator, zeros behind it and in the padding.
  const QString name = "RaveltPDF-Roll";
  // The name is ASCII, so each unit's low byte is the character and its high byte is 0.
  for (int i = 0; i < name.size(); ++i) {
    EXPECT_EQ(quint8(file[2 * i]), name[i].unicode());
    EXPECT_EQ(quint8(file[2 * i + 1]), 0);
  }
  // The terminator and every unit after it up to the 522-byte field end are zero.
  for (int i = 2 * name.size(); i < 522; ++i) ASSERT_EQ(file[i], '\0') << i;
  EXPECT_EQ(file[1566], '\0');
  EXPECT_EQ(file[1567], '\0');
  // The size is little-endian, and only its low two bytes are compared here.
  EXPECT_EQ(quint8(file[1568]) | quint8(file[1569]) << 8, mode.size());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1);  // no temporary left

  // DefaultSetup returns to the default queue first, so LoadSetup's switch to Roll can be seen.
  c.DefaultSetup();
  ASSERT_EQ(Current(), "RaveltPDF");
  c.LoadSetup();
  EXPECT_EQ(Current(), "RaveltPDF-Roll");
  EXPECT_EQ(CurrentDevMode(), mode);
  EXPECT_EQ(c.SetupType(), stSaved);
  EXPECT_EQ(c.ThisPrinterValues().PrinterName(), "RaveltPDF-Roll");
}

// A file another installation wrote, named after a printer whose name only
// begins an installed queue's name, in other letters' case.
TEST_F(SetupFile, AForeignFileMakesTheMatchingQueueCurrentAndPrintsAtItsPaper) {
  // The name "raveltpdf-r" begins the Roll queue's name in other letter case, so Roll becomes
  // current. The file's device mode becomes current byte for byte, and the print quality reads -4
  // though unflagged. The paper of 1020 x 1520 tenths prints as 102 x 152 mm portrait, with 2
  // copies.
  TQXPrinterSetupDialog c;
  ForeignSetup foreign;
  foreign.printer = "raveltpdf-r";
  Write(Path("foreign.cfg"), foreign.Bytes());
  c.SetSetupFileName(Path("foreign.cfg"));
  c.LoadSetup();
  EXPECT_EQ(Current(), "RaveltPDF-Roll");
  EXPECT_EQ(c.ThisPrinterValues().PrinterName(), "RaveltPDF-Roll");
  EXPECT_EQ(c.ThisPrinterValues().PaperWidth(), 1020);
  EXPECT_EQ(c.ThisPrinterValues().PaperLength(), 1520);
  EXPECT_EQ(c.ThisPrinterValues().Copies(), 2);
  EXPECT_EQ(c.ThisPrinterValues().Orientation(), 1);
  EXPECT_FALSE(c.ThisPrinterOptions().Contains(isPrintQuality));
  EXPECT_EQ(c.ThisPrinterValues().PrintQuality(), -4);
  EXPECT_EQ(CurrentDevMode(), foreign.Bytes().mid(1572));

  printer->Title = printtest::UniqueTitle("foreign");
  printer->BeginDoc();
  printer->DrawImage(printtest::DarkImage(300, 300, 300), 300, 300);
  printer->EndDoc();
  const QString pdf = printtest::WaitForPdf(printer->LastJobId());
  ASSERT_FALSE(pdf.isEmpty());
  const auto info = printtest::ReadPdfInfo(pdf);
  EXPECT_NEAR(info.widthMm, 102, 0.5);
  EXPECT_NEAR(info.heightMm, 152, 0.5);
  const auto job = printtest::JobAttributes(printer->LastJobId());
  EXPECT_EQ(job.value("media"), "Custom.102x152mm");
  EXPECT_EQ(job.value("copies"), "2");
  EXPECT_EQ(job.value("orientation-requested"), "portrait");
}

TEST_F(SetupFile, StoredNamesMatchInstalledNamesThatTheyBegin) {
  struct Case {
    const char* stored;
    const char* current;  // after LoadSetup, starting from RaveltPDF-Roll... or RaveltPDF
  };
  const Case cases[] = {
      {"RaveltPDF", "RaveltPDF"},                 // the first match in list order
      {"RAVELTPDF-", "RaveltPDF-Roll"},           // case does not matter
      {"", "RaveltPDF"},                          // every name begins with nothing
      {"RaveltPDF-Roll-Long", "RaveltPDF-Roll"},  // longer than every name: no change
      {"No Such Printer", "RaveltPDF-Roll"},      // a printer that is gone: silent
  };
  TQXPrinterSetupDialog c;
  c.SetSetupFileName(Path("x.cfg"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    // Each case restarts from Roll, so a name that leaves things unchanged shows as Roll.
    printer->SetPrinterIndex(Index("RaveltPDF-Roll"));
    ForeignSetup f;
    f.printer = k.stored;
    Write(Path("x.cfg"), f.Bytes());
    EXPECT_NO_THROW(c.LoadSetup());
    EXPECT_EQ(Current(), k.current);
  }
}

// Only a file shorter than the record raises, and its message names the file. All other damage is
// ignored. In every case the queue, the device mode and stDefault stay as DefaultSetup left them.
TEST_F(SetupFile, BadFilesChangeNothing) {
  struct Case {
    const char* what;
    int cutTo;         // file length, or -1 for whole
    qint64 sizeField;  // SizeOfDeviceMode written, or -1 for the true one
    bool throws;
  };
  const Case cases[] = {
      {"shorter than the record", 1000, -1, true},
      {"the record alone", 1572, -1, false},
      {"fewer device-mode bytes than stated", 1572 + 100, -1, false},
      {"a device mode of size 0", -1, 0, false},
      {"a size beyond the file", -1, 5000, false},
      {"gigabytes", -1, 0xFFFFFFF0, false},
  };
  TQXPrinterSetupDialog c;
  c.SetSetupFileName(Path("bad.cfg"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ForeignSetup f;
    f.printer = "RaveltPDF-Roll";
    QByteArray b = f.Bytes();
    // The size field is overwritten before any truncation, so both kinds of damage can be
    // combined.
    if (k.sizeField >= 0) Put32(b, 1568, quint32(k.sizeField));
    if (k.cutTo >= 0) b.truncate(k.cutTo);
    Write(Path("bad.cfg"), b);
    c.DefaultSetup();
    const QByteArray before = CurrentDevMode();
    if (k.throws) {
      try {
        c.LoadSetup();
        // This line is reached only if LoadSetup did not throw.
        ADD_FAILURE() << "no error";
      } catch (const EInOutError& e) {
        EXPECT_TRUE(e.text.contains("bad.cfg")) << e.text.toStdString();
      }
    } else {
      EXPECT_NO_THROW(c.LoadSetup());
    }
    EXPECT_EQ(Current(), "RaveltPDF");
    EXPECT_EQ(CurrentDevMode(), before);
    EXPECT_EQ(c.SetupType(), stDefault);
  }
  // A missing file: nothing at all.
  c.SetSetupFileName(Path("missing.cfg"));
  EXPECT_NO_THROW(c.LoadSetup());
  EXPECT_EQ(c.SetupType(), stDefault);
}

// A name field holds 261 units. A field with no terminator reads as its first 260 units.
// SetRecordName cuts a 300-unit name to 260 and puts a zero at index 260.
TEST_F(SetupFile, NamesWithoutTerminatorAreCutAt260) {
  TPrinterConfig r = EmptyPrinterConfig();
  for (char16_t& u : r.PrinterName) u = u'A';
  EXPECT_EQ(RecordName(r.PrinterName), QString(260, 'A'));
  SetRecordName(r.Driver, QString(300, 'B'));
  EXPECT_EQ(r.Driver[259], u'B');
  EXPECT_EQ(r.Driver[260], 0);
  EXPECT_EQ(RecordName(r.Driver), QString(260, 'B'));

  // Such a record names a printer that begins with 260 A's: none here.
  QByteArray b = ForeignSetup().Bytes();
  // All 261 units of the first field become 'A', so the field has no terminator.
  for (int i = 0; i < 261; ++i) Put16(b, 2 * i, 'A');
  Write(Path("long.cfg"), b);
  TQXPrinterSetupDialog c;
  c.SetSetupFileName(Path("long.cfg"));
  EXPECT_NO_THROW(c.LoadSetup());
  // No installed queue begins with 260 A's, so the default stays current.
  EXPECT_EQ(Current(), "RaveltPDF");
}

// The backslash in "KNL\Kanal 1.cfg" is taken as a folder separator, resolved against the current
// folder. The current folder is restored before the check.
TEST_F(SetupFile, BackslashNamesResolveAgainstTheCurrentFolder) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("KNL"));
  const QString old = QDir::currentPath();
  QDir::setCurrent(dir.path());
  TQXPrinterSetupDialog c;
  c.SetSetupFileName("KNL\\Kanal 1.cfg");
  c.SaveSetup();
  QDir::setCurrent(old);
  EXPECT_TRUE(QFile::exists(Path("KNL/Kanal 1.cfg")));
}

TEST_F(SetupFile, AFailedSaveRaisesWithTheBlockUnlocked) {
  TQXPrinterSetupDialog c;
  c.SetSetupFileName(Path("nofolder/x.cfg"));
  // The save into a folder that does not exist raises EInOutError and leaves SetupType at
  // stDefault.
  EXPECT_THROW(c.SaveSetup(), EInOutError);
  EXPECT_EQ(c.SetupType(), stDefault);
  QString d, dr, p;
  HGLOBAL h = 0;
  printer->GetPrinter(d, dr, p, h);
  // A lock count of 0 shows that no lock on the device-mode handle was left after the throw.
  EXPECT_EQ(GlobalLockCount(h), 0u);
}
