/*
 * Applies the channel-name rules: trimming blanks and controls, prefixing biometric names, folding
 * case by Turkish rules for comparison, and turning a name into its KNL setup path only when it
 * cannot leave that folder.
 */
#include "printjob/channelname.h"

#include <algorithm>

namespace printjob {
namespace {

bool IsControl(QChar c) { return c.category() == QChar::Other_Control; }
bool IsBlankOrControl(QChar c) { return c.isSpace() || IsControl(c); }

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
  // The "Bio" test is case-sensitive, so "Bio X" stays as it is while "bio X" on a biometric
  // channel becomes "Bio - bio X".
  if (name.startsWith(QStringLiteral("Bio"), Qt::CaseSensitive) || !biometric) return name;
  return QStringLiteral("Bio - ") + name;
}

QString FoldedChannelName(const QString& name) {
  constexpr char16_t kDottedCapitalI = u'\u0130';
  constexpr char16_t kDotlessSmallI = u'\u0131';
  QString folded;
  folded.reserve(name.size());
  for (const QChar c : name) {
    if (c == kDottedCapitalI) {
      folded += QLatin1Char('i');
    } else if (c == QLatin1Char('I')) {
      folded += QChar(kDotlessSmallI);
    } else {
      folded += c.toLower();
    }
  }
  return folded;
}

bool SameChannelName(const QString& a, const QString& b) {
  // Upper case without the Turkish rules too: "BIO" and "bio", or "IŞIK" and
  // "işik", are one name to an operator used to either keyboard, and one file
  // on a file system that ignores letter case.
  return FoldedChannelName(a) == FoldedChannelName(b) || a.toUpper() == b.toUpper();
}

bool LeavesSetupFolder(const QString& name) {
  // Any "..", even one inside a name such as "a..b", is refused, not only a whole ".." path part.
  return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
         name.contains(QStringLiteral("..")) || std::any_of(name.begin(), name.end(), IsControl);
}

QString ChannelFileNameProblem(const QString& name) {
  if (!LeavesSetupFolder(name)) return {};
  return QStringLiteral(
      "Kanal adında \"/\", \"\\\", \"..\" ya da kontrol karakteri olamaz. "
      "Lütfen Adı Değiştiriniz.");
}

QString ChannelSetupFile(const QString& name) {
  // Trims first, so the file name follows the same trimmed name that StoredChannelName saves.
  const QString trimmed = TrimChannelName(name);
  if (LeavesSetupFolder(trimmed)) return {};
  return QStringLiteral("KNL/") + trimmed + QStringLiteral(".cfg");
}

}  // namespace printjob
