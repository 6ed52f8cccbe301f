/*
 * Turns a channel name into its setup file path. The name is trimmed of blanks and control
 * characters at both ends, then refused if it could point outside KNL. For example, " Foto\t"
 * gives "KNL/Foto.cfg", while "a/b" or "a..b" gives an empty string.
 */
#include "server/channelsetup.h"

#include <algorithm>

namespace server {
namespace {

bool blankOrControl(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; }

}  // namespace

QString ChannelSetupFile(const QString& kanalismi) {
  qsizetype from = 0, to = kanalismi.size();
  while (from < to && blankOrControl(kanalismi[from])) ++from;
  while (to > from && blankOrControl(kanalismi[to - 1])) --to;
  const QString name = kanalismi.mid(from, to - from);
  const bool leaves = name.contains('/') || name.contains('\\') || name.contains("..") ||
                      std::any_of(name.begin(), name.end(),
                                  [](QChar c) { return c.category() == QChar::Other_Control; });
  if (leaves) return {};
  return QStringLiteral("KNL/") + name + QStringLiteral(".cfg");
}

}  // namespace server
