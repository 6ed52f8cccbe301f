#include "platform/printer/devmode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// Tenths of a millimetre of a size in inches.
constexpr int In(double inches) { return int(inches * 254 + 0.5); }

// The platform's standard paper codes 1..118 with their documented sizes,
// width by length as the code names them (a rotated or landscape code is
// wider than long). The codes 48 and 49 are reserved and name no paper.
// Media names are the CUPS (PWG) names where the size has a standard one;
// the other papers print by their size.
constexpr PaperCode kPapers[] = {
    {1, In(8.5), In(11), "na_letter_8.5x11in", "Letter"},
    {2, In(8.5), In(11), nullptr, "Letter Small"},
    {3, In(11), In(17), "na_ledger_11x17in", "Tabloid"},
    {4, In(17), In(11), nullptr, "Ledger"},
    {5, In(8.5), In(14), "na_legal_8.5x14in", "Legal"},
    {6, In(5.5), In(8.5), "na_invoice_5.5x8.5in", "Statement"},
    {7, In(7.25), In(10.5), "na_executive_7.25x10.5in", "Executive"},
    {8, 2970, 4200, "iso_a3_297x420mm", "A3"},
    {9, 2100, 2970, "iso_a4_210x297mm", "A4"},
    {10, 2100, 2970, nullptr, "A4 Small"},
    {11, 1480, 2100, "iso_a5_148x210mm", "A5"},
    {12, 2570, 3640, "jis_b4_257x364mm", "B4 (JIS)"},
    {13, 1820, 2570, "jis_b5_182x257mm", "B5 (JIS)"},
    {14, In(8.5), In(13), "na_foolscap_8.5x13in", "Folio"},
    {15, 2150, 2750, nullptr, "Quarto"},
    {16, In(10), In(14), "na_10x14_10x14in", "10 x 14 in"},
    {17, In(11), In(17), nullptr, "11 x 17 in"},
    {18, In(8.5), In(11), nullptr, "Note"},
    {19, In(3.875), In(8.875), "na_number-9_3.875x8.875in", "Envelope #9"},
    {20, In(4.125), In(9.5), "na_number-10_4.125x9.5in", "Envelope #10"},
    {21, In(4.5), In(10.375), "na_number-11_4.5x10.375in", "Envelope #11"},
    {22, In(4.75), In(11), "na_number-12_4.75x11in", "Envelope #12"},
    {23, In(5), In(11.5), "na_number-14_5x11.5in", "Envelope #14"},
    {24, In(17), In(22), "na_c_17x22in", "C size sheet"},
    {25, In(22), In(34), "na_d_22x34in", "D size sheet"},
    {26, In(34), In(44), "na_e_34x44in", "E size sheet"},
    {27, 1100, 2200, "iso_dl_110x220mm", "Envelope DL"},
    {28, 1620, 2290, "iso_c5_162x229mm", "Envelope C5"},
    {29, 3240, 4580, "iso_c3_324x458mm", "Envelope C3"},
    {30, 2290, 3240, "iso_c4_229x324mm", "Envelope C4"},
    {31, 1140, 1620, "iso_c6_114x162mm", "Envelope C6"},
    {32, 1140, 2290, "iso_c6c5_114x229mm", "Envelope C65"},
    {33, 2500, 3530, "iso_b4_250x353mm", "Envelope B4"},
    {34, 1760, 2500, "iso_b5_176x250mm", "Envelope B5"},
    {35, 1760, 1250, nullptr, "Envelope B6"},
    {36, 1100, 2300, "om_italian_110x230mm", "Envelope Italy"},
    {37, In(3.875), In(7.5), "na_monarch_3.875x7.5in", "Envelope Monarch"},
    {38, In(3.625), In(6.5), "na_personal_3.625x6.5in", "Envelope 6 3/4"},
    {39, In(14.875), In(11), nullptr, "US Std Fanfold"},
    {40, In(8.5), In(12), "na_fanfold-eur_8.5x12in", "German Std Fanfold"},
    {41, In(8.5), In(13), nullptr, "German Legal Fanfold"},
    {42, 2500, 3530, nullptr, "B4 (ISO)"},
    {43, 1000, 1480, "jpn_hagaki_100x148mm", "Japanese Postcard"},
    {44, In(9), In(11), "na_9x11_9x11in", "9 x 11 in"},
    {45, In(10), In(11), "na_10x11_10x11in", "10 x 11 in"},
    {46, In(15), In(11), nullptr, "15 x 11 in"},
    {47, 2200, 2200, "om_invite_220x220mm", "Envelope Invite"},
    {50, In(9.5), In(12), "na_letter-extra_9.5x12in", "Letter Extra"},
    {51, In(9.5), In(15), "na_legal-extra_9.5x15in", "Legal Extra"},
    {52, In(11.69), In(18), nullptr, "Tabloid Extra"},
    {53, In(9.27), In(12.69), nullptr, "A4 Extra"},
    {54, In(8.5), In(11), nullptr, "Letter Transverse"},
    {55, 2100, 2970, nullptr, "A4 Transverse"},
    {56, In(9.5), In(12), nullptr, "Letter Extra Transverse"},
    {57, 2270, 3560, nullptr, "Super A"},
    {58, 3050, 4870, nullptr, "Super B"},
    {59, In(8.5), In(12.69), nullptr, "Letter Plus"},
    {60, 2100, 3300, nullptr, "A4 Plus"},
    {61, 1480, 2100, nullptr, "A5 Transverse"},
    {62, 1820, 2570, nullptr, "B5 (JIS) Transverse"},
    {63, 3220, 4450, nullptr, "A3 Extra"},
    {64, 1740, 2350, nullptr, "A5 Extra"},
    {65, 2010, 2760, nullptr, "B5 (ISO) Extra"},
    {66, 4200, 5940, "iso_a2_420x594mm", "A2"},
    {67, 2970, 4200, nullptr, "A3 Transverse"},
    {68, 3220, 4450, nullptr, "A3 Extra Transverse"},
    {69, 2000, 1480, nullptr, "Japanese Double Postcard"},
    {70, 1050, 1480, "iso_a6_105x148mm", "A6"},
    {71, 2400, 3320, "jpn_kaku2_240x332mm", "Japanese Envelope Kaku #2"},
    {72, 2160, 2770, nullptr, "Japanese Envelope Kaku #3"},
    {73, 1200, 2350, "jpn_chou3_120x235mm", "Japanese Envelope Chou #3"},
    {74, 900, 2050, "jpn_chou4_90x205mm", "Japanese Envelope Chou #4"},
    {75, In(11), In(8.5), nullptr, "Letter Rotated"},
    {76, 4200, 2970, nullptr, "A3 Rotated"},
    {77, 2970, 2100, nullptr, "A4 Rotated"},
    {78, 2100, 1480, nullptr, "A5 Rotated"},
    {79, 3640, 2570, nullptr, "B4 (JIS) Rotated"},
    {80, 2570, 1820, nullptr, "B5 (JIS) Rotated"},
    {81, 1480, 1000, nullptr, "Japanese Postcard Rotated"},
    {82, 1480, 2000, nullptr, "Double Japanese Postcard Rotated"},
    {83, 1480, 1050, nullptr, "A6 Rotated"},
    {84, 3320, 2400, nullptr, "Japanese Envelope Kaku #2 Rotated"},
    {85, 2770, 2160, nullptr, "Japanese Envelope Kaku #3 Rotated"},
    {86, 2350, 1200, nullptr, "Japanese Envelope Chou #3 Rotated"},
    {87, 2050, 900, nullptr, "Japanese Envelope Chou #4 Rotated"},
    {88, 1280, 1820, "jis_b6_128x182mm", "B6 (JIS)"},
    {89, 1820, 1280, nullptr, "B6 (JIS) Rotated"},
    {90, In(12), In(11), nullptr, "12 x 11 in"},
    {91, 1050, 2350, "jpn_you4_105x235mm", "Japanese Envelope You #4"},
    {92, 2350, 1050, nullptr, "Japanese Envelope You #4 Rotated"},
    {93, 1460, 2150, nullptr, "PRC 16K"},
    {94, 970, 1510, nullptr, "PRC 32K"},
    {95, 970, 1510, nullptr, "PRC 32K (Big)"},
    {96, 1020, 1650, "prc_1_102x165mm", "PRC Envelope #1"},
    {97, 1020, 1760, "prc_2_102x176mm", "PRC Envelope #2"},
    {98, 1250, 1760, "prc_3_125x176mm", "PRC Envelope #3"},
    {99, 1100, 2080, "prc_4_110x208mm", "PRC Envelope #4"},
    {100, 1100, 2200, nullptr, "PRC Envelope #5"},
    {101, 1200, 2300, nullptr, "PRC Envelope #6"},
    {102, 1600, 2300, "prc_7_160x230mm", "PRC Envelope #7"},
    {103, 1200, 3090, "prc_8_120x309mm", "PRC Envelope #8"},
    {104, 2290, 3240, nullptr, "PRC Envelope #9"},
    {105, 3240, 4580, "prc_10_324x458mm", "PRC Envelope #10"},
    {106, 2150, 1460, nullptr, "PRC 16K Rotated"},
    {107, 1510, 970, nullptr, "PRC 32K Rotated"},
    {108, 1510, 970, nullptr, "PRC 32K (Big) Rotated"},
    {109, 1650, 1020, nullptr, "PRC Envelope #1 Rotated"},
    {110, 1760, 1020, nullptr, "PRC Envelope #2 Rotated"},
    {111, 1760, 1250, nullptr, "PRC Envelope #3 Rotated"},
    {112, 2080, 1100, nullptr, "PRC Envelope #4 Rotated"},
    {113, 2200, 1100, nullptr, "PRC Envelope #5 Rotated"},
    {114, 2300, 1200, nullptr, "PRC Envelope #6 Rotated"},
    {115, 2300, 1600, nullptr, "PRC Envelope #7 Rotated"},
    {116, 3090, 1200, nullptr, "PRC Envelope #8 Rotated"},
    {117, 3240, 2290, nullptr, "PRC Envelope #9 Rotated"},
    {118, 4580, 3240, nullptr, "PRC Envelope #10 Rotated"},
};
static_assert(std::size(kPapers) == 116);

}  // namespace

const PaperCode* FindPaperCode(std::int16_t code) {
  for (const PaperCode& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

const PaperCode* FindPaperBySize(int width, int length) {
  for (const PaperCode& p : kPapers)
    if (std::abs(p.width - width) <= 5 && std::abs(p.length - length) <= 5) return &p;
  return nullptr;
}

PaperChoice EffectivePaper(const DEVMODEW& dm) {
  const bool sized = (dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) &&
                     dm.dmPaperWidth > 0 && dm.dmPaperLength > 0;
  if (!sized) {
    if (const PaperCode* p = FindPaperCode(dm.dmPaperSize)) return {p->width, p->length, p->code};
  }
  if (dm.dmPaperWidth > 0 && dm.dmPaperLength > 0) return {dm.dmPaperWidth, dm.dmPaperLength, 0};
  PaperChoice none;
  if (dm.dmFields & DM_PAPERSIZE) none.unsizedCode = dm.dmPaperSize;
  return none;
}

DEVMODEW ReadDevMode(const void* block, std::size_t size) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  if (block) std::memcpy(&dm, block, std::min(size, sizeof dm));
  return dm;
}

void WriteDevMode(const DEVMODEW& dm, void* block, std::size_t size) {
  if (block) std::memcpy(block, &dm, std::min(size, sizeof dm));
}

QString DevModeText(const char16_t (&field)[32]) {
  std::size_t n = 0;
  while (n < 32 && field[n] != 0) ++n;
  return QString::fromUtf16(field, qsizetype(n));
}

void SetDevModeText(char16_t (&field)[32], const QString& text) {
  std::memset(field, 0, sizeof field);
  const qsizetype n = std::min<qsizetype>(text.size(), 31);
  std::memcpy(field, text.utf16(), std::size_t(n) * 2);
}

void SetDevModePaper(DEVMODEW& dm, int paperWidth, int paperLength, const QString& mediaName) {
  dm.dmPaperWidth = std::int16_t(std::clamp(paperWidth, 0, 32767));
  dm.dmPaperLength = std::int16_t(std::clamp(paperLength, 0, 32767));
  dm.dmFields |= DM_PAPERSIZE;
  if (const PaperCode* p = FindPaperBySize(paperWidth, paperLength)) {
    dm.dmPaperSize = p->code;
    dm.dmPaperWidth = std::int16_t(p->width);
    dm.dmPaperLength = std::int16_t(p->length);
    dm.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  } else {
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  }
  SetDevModeText(dm.dmFormName, mediaName);
}

QByteArray MakeDefaultDevMode(const QString& deviceName, int paperWidth, int paperLength,
                              const QString& mediaName) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  SetDevModeText(dm.dmDeviceName, deviceName);
  dm.dmSpecVersion = kDevModeSpecVersion;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = kDriverExtraSize;
  dm.dmFields = DM_ORIENTATION | DM_COPIES;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmCopies = 1;
  dm.dmScale = 100;
  if (paperWidth > 0 && paperLength > 0) SetDevModePaper(dm, paperWidth, paperLength, mediaName);

  QByteArray out(sizeof(DEVMODEW) + kDriverExtraSize, '\0');
  WriteDevMode(dm, out.data(), std::size_t(out.size()));
  char* extra = out.data() + sizeof(DEVMODEW);
  std::memcpy(extra, kDriverSignature, 4);
  extra[4] = 1;  // version of our private bytes, little-endian 16 bits
  return out;
}

}  // namespace platform
