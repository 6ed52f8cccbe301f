#include "platform/printer/devmode.h"

#include <gtest/gtest.h>

#include "platform/printer/printer.h"
#include "tests/printer/printed_pdf.h"
#include "tests/printsetup/setup_fixture.h"

using namespace platform;

namespace {

DEVMODEW Public(const QByteArray& block) {
  return ReadDevMode(block.constData(), std::size_t(block.size()));
}

QString Option(const CupsOptions& o, const QString& name) {
  for (const auto& [k, v] : o)
    if (k == name) return v;
  return "(none)";
}

}  // namespace

TEST(DevMode, DefaultDescribesThePaperPortraitOneCopy) {
  const QByteArray a4 = MakeDefaultDevMode("RaveltPDF", 2100, 2970, "iso_a4_210x297mm");
  ASSERT_EQ(a4.size(), 220 + kDriverExtraSize);
  const DEVMODEW dm = Public(a4);
  EXPECT_EQ(dm.dmSize, 220);
  EXPECT_EQ(dm.dmDriverExtra, kDriverExtraSize);
  EXPECT_EQ(DevModeText(dm.dmDeviceName), "RaveltPDF");
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_EQ(dm.dmFields, DM_ORIENTATION | DM_COPIES | DM_PAPERSIZE);
  EXPECT_EQ(a4.mid(220, 4), QByteArray("RVCP"));
  // Little-endian on disk: dmSize at offset 68.
  EXPECT_EQ(quint8(a4[68]), 220);
  EXPECT_EQ(quint8(a4[69]), 0);

  const DEVMODEW roll = Public(MakeDefaultDevMode("Roll", 1020, 1520, ""));
  EXPECT_EQ(roll.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(roll.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERWIDTH | DM_PAPERLENGTH);
}

TEST(DevMode, ShortBlocksReadAsZeroBeyondTheirEnd) {
  QByteArray block(80, '\x11');
  const DEVMODEW dm = ReadDevMode(block.constData(), 80);
  EXPECT_EQ(dm.dmPaperSize, 0x1111);  // bytes 78-79 lie inside the block
  EXPECT_EQ(dm.dmPaperLength, 0);     // byte 80 on does not
  EXPECT_EQ(dm.dmPanningHeight, 0u);
}

TEST(DevMode, PaperAndCupsOptions) {
  struct Case {
    std::int16_t code;
    int width, length;
    std::uint32_t fields;
    std::int16_t orientation, copies, quality, color;
    const char* media;
    const char* orient;
    const char* copiesOpt;
    const char* qualityOpt;
    const char* colorOpt;
  };
  const Case cases[] = {
      // A paper code wins when width and length are not marked.
      {DMPAPER_EXECUTIVE, 2100, 2970, DM_PAPERSIZE | DM_ORIENTATION, 2, 1, 0, 0,
       "na_executive_7.25x10.5in", "4", "(none)", "(none)", "(none)"},
      {DMPAPER_LETTER, 0, 0, DM_PAPERSIZE | DM_COPIES, 1, 3, 0, 0, "na_letter_8.5x11in", "(none)",
       "3", "(none)", "(none)"},
      // Marked width and length win over the code.
      {DMPAPER_A4, 1020, 1520, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY, 1,
       1, DMRES_HIGH, 0, "Custom.102x152mm", "(none)", "(none)", "5", "(none)"},
      {DMPAPER_USER, 1016, 1525, DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COLOR | DM_PRINTQUALITY, 1, 1,
       DMRES_DRAFT, DMCOLOR_MONOCHROME, "Custom.101.6x152.5mm", "(none)", "(none)", "3",
       "monochrome"},
      // A code that is no standard paper, with sizes, uses the sizes; a size the printer
      // offers by name takes it.
      {119, 1050, 1480, DM_PAPERSIZE | DM_COLOR, 1, 1, 0, DMCOLOR_COLOR, "iso_a6_105x148mm",
       "(none)", "(none)", "(none)", "color"},
      // Standard codes without sizes: their CUPS name, or their size where they have none.
      {43, 0, 0, DM_PAPERSIZE, 1, 1, 0, 0, "jpn_hagaki_100x148mm", "(none)", "(none)", "(none)",
       "(none)"},
      {77, 0, 0, DM_PAPERSIZE, 1, 1, 0, 0, "Custom.297x210mm", "(none)", "(none)", "(none)",
       "(none)"},
      {DMPAPER_A4, 0, 0, DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION, 1, 1, 600, 0,
       "iso_a4_210x297mm", "(none)", "(none)", "600x300dpi", "(none)"},
  };
  const QList<CupsMedia> offered{{"iso_a6_105x148mm", "A6", 1050, 1480}};
  for (const Case& c : cases) {
    DEVMODEW dm = ReadDevMode(nullptr, 0);
    dm.dmPaperSize = c.code;
    dm.dmPaperWidth = std::int16_t(c.width);
    dm.dmPaperLength = std::int16_t(c.length);
    dm.dmFields = c.fields;
    dm.dmOrientation = c.orientation;
    dm.dmCopies = c.copies;
    dm.dmPrintQuality = c.quality;
    dm.dmYResolution = 300;
    dm.dmColor = c.color;
    const CupsOptions o = CupsOptionsFor(dm, EffectivePaper(dm), offered);
    SCOPED_TRACE(c.media);
    EXPECT_EQ(Option(o, "media"), c.media);
    EXPECT_EQ(Option(o, "orientation-requested"), c.orient);
    EXPECT_EQ(Option(o, "copies"), c.copiesOpt);
    EXPECT_EQ(
        Option(o, QString(c.qualityOpt).endsWith("dpi") ? "printer-resolution" : "print-quality"),
        c.qualityOpt);
    EXPECT_EQ(Option(o, "print-color-mode"), c.colorOpt);
  }
}

using DevModePrinting = setuptest::SetupTest;

// Setup files whose device mode names a standard paper by its code alone,
// with width and length 0 as drivers leave them for standard papers, print
// on that paper (sizes from the platform's public table, in millimetres).
TEST_F(DevModePrinting, ASetupFileNamingAStandardPaperByItsCodePrintsOnIt) {
  struct Case {
    std::int16_t code;
    double width, length;
  };
  const Case cases[] = {{70, 105, 148},    {6, 139.7, 215.9}, {27, 110, 220}, {43, 100, 148},
                        {88, 128, 182},    {77, 297, 210},    {94, 97, 151},  {66, 420, 594},
                        {38, 92.1, 165.1}, {9, 210, 297}};
  std::vector<int> jobs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    setuptest::ForeignSetup setup;
    setup.printer = "RaveltPDF";
    setup.paperSize = c.code;
    setup.paperWidth = setup.paperLength = 0;
    setup.copies = 1;
    setup.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    const QString file = Path(QString("code%1.cfg").arg(c.code));
    Write(file, setup.Bytes());
    printsetup::TQXPrinterSetupDialog component;
    component.SetSetupFileName(file);
    component.LoadSetup();
    ASSERT_EQ(Current(), "RaveltPDF");
    printer->Title = printtest::UniqueTitle("code");
    printer->BeginDoc();
    printer->DrawImage(printtest::DarkImage(300, 300, 300), 300, 300);
    printer->EndDoc();
    jobs.push_back(printer->LastJobId());
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(cases[i].code);
    const QString pdf = printtest::WaitForPdf(jobs[i]);
    ASSERT_FALSE(pdf.isEmpty());
    const printtest::PdfInfo info = printtest::ReadPdfInfo(pdf);
    EXPECT_NEAR(info.widthMm, cases[i].width, 0.5);
    EXPECT_NEAR(info.heightMm, cases[i].length, 0.5);
  }
}

// A device mode that names its paper by a code that is no standard paper,
// without width and length, prints on no other paper: the document does not
// begin, and the error names the code and the setup file.
TEST_F(DevModePrinting, ACodeThatGivesNoSizeIsRefusedNamingTheCodeAndTheFile) {
  for (const std::int16_t code : {48, 119, 256, 300}) {
    SCOPED_TRACE(code);
    setuptest::ForeignSetup setup;
    setup.printer = "RaveltPDF";
    setup.paperSize = code;
    setup.paperWidth = setup.paperLength = 0;
    setup.fields = DM_ORIENTATION | DM_PAPERSIZE;
    const QString file = Path(QString("code%1.cfg").arg(code));
    Write(file, setup.Bytes());
    printsetup::TQXPrinterSetupDialog component;
    component.SetSetupFileName(file);
    component.LoadSetup();
    const int before = printer->LastJobId();
    try {
      printer->BeginDoc();
      ADD_FAILURE() << "the document began";
    } catch (const PrinterError& e) {
      const QString message = QString::fromUtf8(e.what());
      EXPECT_TRUE(message.contains("\"" + file + "\"") &&
                  message.contains(QString(" %1 koduyla").arg(code)))
          << e.what();
    }
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(printer->LastJobId(), before);
    EXPECT_TRUE(QDir(printer->SpoolFolder()).entryList(QDir::Files).isEmpty());
  }
  // The printer's own device mode, loaded from no file, names the printer.
  printer->SetPrinterIndex(Index("RaveltPDF-Roll"));
  QByteArray mode = CurrentDevMode();
  DEVMODEW dm = ReadDevMode(mode.constData(), std::size_t(mode.size()));
  dm.dmFields = DM_PAPERSIZE;
  dm.dmPaperSize = 119;
  dm.dmPaperWidth = dm.dmPaperLength = 0;
  WriteDevMode(dm, mode.data(), std::size_t(mode.size()));
  printer->SetPrinter("RaveltPDF-Roll", "", "", GlobalFromBytes(mode));
  try {
    printer->BeginDoc();
    ADD_FAILURE() << "the document began";
  } catch (const PrinterError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("\"RaveltPDF-Roll\" yazıcısının")) << e.what();
  }
}
