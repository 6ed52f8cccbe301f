/*
 * Rules on channel names and sizes: trimming, the stored biometric name, the setup file path under
 * KNL with its name check, and the conversions between tenths and whole millimetres.
 */
#include "station/channelrules.h"

#include "platform/rounding.h"

namespace station {

namespace {
// Every code point up to U+0020 counts, meaning the space and the C0 controls, but no other
// Unicode blanks.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }
}  // namespace

QString TrimChannelName(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return text.mid(first, last - first);
}

QString StoredChannelName(const QString& typed, bool biometric) {
  const QString name = TrimChannelName(typed);
  // Example: " Ali " marked biometric becomes "Bio - Ali". "Bioscan" is kept as it is, because the
  // test is case-sensitive and takes any name that begins with "Bio".
  if (name.startsWith(QStringLiteral("Bio"), Qt::CaseSensitive) || !biometric) return name;
  return QStringLiteral("Bio - ") + name;
}

QString ChannelFileNameProblem(const QString& name) {
  bool bad = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
             name.contains(QStringLiteral(".."));
  for (QChar c : name) bad = bad || c.category() == QChar::Other_Control;
  if (!bad) return {};
  return QStringLiteral(
      "Kanal adında \"/\", \"\\\", \"..\" ya da kontrol karakteri olamaz. "
      "Lütfen Adı Değiştiriniz.");
}

QString ChannelSetupFile(const QString& name) {
  // The name is trimmed again here and no "Bio - " prefix is added, so the file follows the name
  // exactly as it is passed in.
  return QStringLiteral("KNL/") + TrimChannelName(name) + QStringLiteral(".cfg");
}

QStringList NamesToCheck(const QString& trimmed, const QString& stored, bool editing,
                         const QString& currentName) {
  QStringList names;
  for (const QString& name : {trimmed, stored}) {
    if (editing && name == currentName) continue;
    if (!names.contains(name)) names << name;
  }
  return names;
}

int TenthsToMm(int tenths) { return int(platform::Round(static_cast<long double>(tenths) / 10)); }

bool AcceptedSettingsKey(QChar key) {
  return key == QChar(8) || (key >= QLatin1Char('1') && key <= QLatin1Char('9'));
}

}  // namespace station
