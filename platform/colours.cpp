/*
 * Converts a colour identifier into a QColor. It first searches the name table case-insensitively,
 * then reads the text as a number through StrToInt. Both paths end in fromValue, which decodes a
 * 32-bit value. kNone becomes transparent, kDefault is treated as system index 5 (clWindow in the
 * table), and a high byte of 0xFF selects a kSystem entry. Any other value is read as
 * blue-green-red bytes. ColourNames walks the same table, so it lists names in table order.
 */
#include "platform/colours.h"

#include <array>

#include "platform/convert.h"

namespace platform {
namespace {

struct Named {
  const char* name;
  quint32 value;  // $00BBGGRR, or $FF0000nn for system colour nn
};

constexpr quint32 kNone = 0x1FFFFFFF;
constexpr quint32 kDefault = 0x20000000;
// Marks a system colour by setting the high byte to 0xFF, the test fromValue uses to pick the
// kSystem lookup.
constexpr quint32 sys(quint32 index) { return 0xFF000000u | index; }

constexpr std::array<Named, 52> kColours{{
    // standard
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    // extended
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    // system
    {"clActiveBorder", sys(10)},
    {"clActiveCaption", sys(2)},
    {"clAppWorkSpace", sys(12)},
    {"clBackground", sys(1)},
    {"clBtnFace", sys(15)},
    {"clBtnHighlight", sys(20)},
    {"clBtnShadow", sys(16)},
    {"clBtnText", sys(18)},
    {"clCaptionText", sys(9)},
    {"clDefault", kDefault},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clGrayText", sys(17)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clHotLight", sys(26)},
    {"clInactiveBorder", sys(11)},
    {"clInactiveCaption", sys(3)},
    {"clInactiveCaptionText", sys(19)},
    {"clInfoBk", sys(24)},
    {"clInfoText", sys(23)},
    {"clMenu", sys(4)},
    {"clMenuBar", sys(30)},
    {"clMenuHighlight", sys(29)},
    {"clMenuText", sys(7)},
    {"clNone", kNone},
    {"clScrollBar", sys(0)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clWindowText", sys(8)},
}};

// The classic desktop defaults of the system colours, by index, as 0xRRGGBB.
constexpr std::array<quint32, 31> kSystem{{
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
}};

QColor fromValue(quint32 v) {
  if (v == kNone) return QColor(Qt::transparent);
  if (v == kDefault) v = sys(5);
  if ((v >> 24) == 0xFF) {
    const quint32 index = v & 0xFF;
    // An index past kSystem's 31 entries gives black rather than indexing out of the array.
    return index < kSystem.size() ? QColor::fromRgb(QRgb(kSystem[index])) : QColor(Qt::black);
  }
  // The low byte is red and the third byte is blue, so 0x0000FF gives (255, 0, 0), the value clRed
  // holds.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace

QColor StringToColor(const QString& identifier) {
  for (const Named& c : kColours)
    if (identifier.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
      return fromValue(c.value);
  // Numbers are tried only after no name matched. StrToInt's ConvertError is replaced by one with
  // the colour wording.
  try {
    // A hexadecimal text such as "$FF000005" parses to a negative int, and the cast to quint32
    // restores the same 32 bits, so the high-byte test still sees 0xFF.
    return fromValue(quint32(StrToInt(identifier)));
  } catch (const ConvertError&) {
    throw ConvertError(QStringLiteral("'%1' is not a valid colour value").arg(identifier));
  }
}

QStringList ColourNames() {
  QStringList names;
  for (const Named& c : kColours) names << QLatin1String(c.name);
  return names;
}

}  // namespace platform
