#include "platform/printer/devmode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr PaperCode kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794, "na_letter_8.5x11in", "Letter"},
    {DMPAPER_LEGAL, 2159, 3556, "na_legal_8.5x14in", "Legal"},
    {DMPAPER_EXECUTIVE, 1842, 2667, "na_executive_7.25x10.5in", "Executive"},
    {DMPAPER_A3, 2970, 4200, "iso_a3_297x420mm", "A3"},
    {DMPAPER_A4, 2100, 2970, "iso_a4_210x297mm", "A4"},
    {DMPAPER_A5, 1480, 2100, "iso_a5_148x210mm", "A5"},
    {DMPAPER_B5, 1820, 2570, "jis_b5_182x257mm", "B5 (JIS)"},
};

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
  return {};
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
