#pragma once

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "device modes and setup files are little-endian byte for byte");

// The public part of a printer's device mode, in the documented layout that
// setup files carry byte for byte. Behind it lie dmDriverExtra private bytes.
struct DEVMODEW {
  char16_t dmDeviceName[32];
  std::uint16_t dmSpecVersion;
  std::uint16_t dmDriverVersion;
  std::uint16_t dmSize;
  std::uint16_t dmDriverExtra;
  std::uint32_t dmFields;
  std::int16_t dmOrientation;
  std::int16_t dmPaperSize;
  std::int16_t dmPaperLength;  // tenths of a millimetre
  std::int16_t dmPaperWidth;   // tenths of a millimetre
  std::int16_t dmScale;
  std::int16_t dmCopies;
  std::int16_t dmDefaultSource;
  std::int16_t dmPrintQuality;
  std::int16_t dmColor;
  std::int16_t dmDuplex;
  std::int16_t dmYResolution;
  std::int16_t dmTTOption;
  std::int16_t dmCollate;
  char16_t dmFormName[32];
  std::uint16_t dmLogPixels;
  std::uint32_t dmBitsPerPel;
  std::uint32_t dmPelsWidth;
  std::uint32_t dmPelsHeight;
  std::uint32_t dmNup;
  std::uint32_t dmDisplayFrequency;
  std::uint32_t dmICMMethod;
  std::uint32_t dmICMIntent;
  std::uint32_t dmMediaType;
  std::uint32_t dmDitherType;
  std::uint32_t dmReserved1;
  std::uint32_t dmReserved2;
  std::uint32_t dmPanningWidth;
  std::uint32_t dmPanningHeight;
};

static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields flags.
constexpr std::uint32_t DM_ORIENTATION = 0x1;
constexpr std::uint32_t DM_PAPERSIZE = 0x2;
constexpr std::uint32_t DM_PAPERLENGTH = 0x4;
constexpr std::uint32_t DM_PAPERWIDTH = 0x8;
constexpr std::uint32_t DM_SCALE = 0x10;
constexpr std::uint32_t DM_COPIES = 0x100;
constexpr std::uint32_t DM_DEFAULTSOURCE = 0x200;
constexpr std::uint32_t DM_PRINTQUALITY = 0x400;
constexpr std::uint32_t DM_COLOR = 0x800;
constexpr std::uint32_t DM_DUPLEX = 0x1000;
constexpr std::uint32_t DM_YRESOLUTION = 0x2000;
constexpr std::uint32_t DM_TTOPTION = 0x4000;
constexpr std::uint32_t DM_COLLATE = 0x8000;
constexpr std::uint32_t DM_FORMNAME = 0x10000;
constexpr std::uint32_t DM_ICMMETHOD = 0x800000;
constexpr std::uint32_t DM_ICMINTENT = 0x1000000;
constexpr std::uint32_t DM_MEDIATYPE = 0x2000000;
constexpr std::uint32_t DM_DITHERTYPE = 0x4000000;

constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;

constexpr std::int16_t DMPAPER_LETTER = 1;
constexpr std::int16_t DMPAPER_LEGAL = 5;
constexpr std::int16_t DMPAPER_EXECUTIVE = 7;
constexpr std::int16_t DMPAPER_A3 = 8;
constexpr std::int16_t DMPAPER_A4 = 9;
constexpr std::int16_t DMPAPER_A5 = 11;
constexpr std::int16_t DMPAPER_B5 = 13;
constexpr std::int16_t DMPAPER_USER = 256;

constexpr std::int16_t DMCOLOR_MONOCHROME = 1;
constexpr std::int16_t DMCOLOR_COLOR = 2;

constexpr std::int16_t DMRES_DRAFT = -1;
constexpr std::int16_t DMRES_LOW = -2;
constexpr std::int16_t DMRES_MEDIUM = -3;
constexpr std::int16_t DMRES_HIGH = -4;

constexpr std::uint16_t kDevModeSpecVersion = 0x0401;

// A standard paper code with its size in tenths of a millimetre, width by
// length as the code names it, and the standard CUPS (PWG) media name where
// the size has one (nullptr otherwise).
struct PaperCode {
  std::int16_t code;
  int width;
  int length;
  const char* media;
  const char* label;
};

// The standard paper of a code (the platform's public codes 1..118 but the
// reserved 48 and 49), or nullptr.
const PaperCode* FindPaperCode(std::int16_t code);
// The first standard paper in code order whose dimensions equal these within
// half a millimetre (a size given in whole points can be that far off), or
// nullptr.
const PaperCode* FindPaperBySize(int width, int length);

// The paper a device mode prints on, in tenths of a millimetre, width by
// length. Explicit width and length, when both are marked, win over the
// paper code, as drivers read them; a standard code gives its size; else
// width and length serve where both are set, marked or not (drivers often
// leave them 0 for a standard paper, and set them for another).
struct PaperChoice {
  int width = 0;
  int length = 0;
  std::int16_t code = 0;  // a standard code, or 0 for a paper by its size
  // A paper code marked in the device mode that gives no size: no standard
  // code, and no width and length set. Width and length are then 0.
  std::int16_t unsizedCode = 0;
};
PaperChoice EffectivePaper(const DEVMODEW& dm);

// Reads the public part from a block of size bytes; bytes that the block does
// not hold read as zero, so a short block never reads past its end.
DEVMODEW ReadDevMode(const void* block, std::size_t size);
// Writes the public part back into a block of size bytes (as much as fits).
void WriteDevMode(const DEVMODEW& dm, void* block, std::size_t size);

// The name of at most 31 units, up to its terminator, as a string.
QString DevModeText(const char16_t (&field)[32]);
// Copies text into a 32-unit name field with its terminator (cut at 31 units).
void SetDevModeText(char16_t (&field)[32], const QString& text);

// Our driver's private bytes follow the public part: a signature and a version.
constexpr char kDriverSignature[4] = {'R', 'V', 'C', 'P'};
constexpr std::uint16_t kDriverExtraSize = 8;

// A destination's default device mode: its default paper, portrait, one copy.
QByteArray MakeDefaultDevMode(const QString& deviceName, int paperWidth, int paperLength,
                              const QString& mediaName);

// Lays a paper onto a device mode: the code when the size is a common one,
// otherwise DMPAPER_USER with the width and length marked.
void SetDevModePaper(DEVMODEW& dm, int paperWidth, int paperLength, const QString& mediaName);

}  // namespace platform
