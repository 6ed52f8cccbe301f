#include "platform/printer/devmode.h"

#include <gtest/gtest.h>

#include "platform/printer/printer.h"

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
      // An unknown code with sizes uses the sizes; a size the printer offers by name takes it.
      {70, 1050, 1480, DM_PAPERSIZE | DM_COLOR, 1, 1, 0, DMCOLOR_COLOR, "iso_a6_105x148mm",
       "(none)", "(none)", "(none)", "color"},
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
