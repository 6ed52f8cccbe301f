#include "platform/profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace platform {
namespace {

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The section named by a "[name]" line, or a null view for any other line.
QStringView sectionOf(QStringView line) {
  const QStringView t = line.trimmed();
  if (t.size() < 2 || t.front() != '[') return {};
  const qsizetype close = t.indexOf(']');
  if (close < 0) return {};
  return t.mid(1, close - 1).trimmed();
}

// The key and value of a "key=value" line; false for any other line.
bool keyValueOf(QStringView line, QStringView& key, QStringView& value) {
  const QStringView t = line.trimmed();
  if (t.isEmpty() || t.front() == ';') return false;
  const qsizetype eq = t.indexOf('=');
  if (eq < 0) return false;
  key = t.left(eq).trimmed();
  value = t.mid(eq + 1).trimmed();
  return true;
}

// The file's lines; none when it is missing. ok is false when it exists but
// cannot be read, so that a write never replaces a file it could not read.
QStringList readLines(const QString& file, bool* ok = nullptr) {
  QFile f(file);
  if (ok) *ok = true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (ok) *ok = !f.exists();
    return {};
  }
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Index of the section's header line, or -1.
qsizetype findSection(const QStringList& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QStringView s = sectionOf(lines[i]);
    if (!s.isNull() && sameName(s, section)) return i;
  }
  return -1;
}

void writeLines(const QString& file, const QStringList& lines) {
  QSaveFile out(file);
  QByteArray data = lines.join('\n').toUtf8();
  data += '\n';
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
    throw ProfileWriteError(
        QStringLiteral("Cannot write the settings file '%1': %2").arg(file, out.errorString()));
}

void refuseLineBreaks(const QString& file, const QString& what, const QString& text) {
  if (text.contains('\n') || text.contains('\r'))
    throw ProfileWriteError(QStringLiteral("Cannot write the settings file '%1': the %2 '%3' "
                                           "holds a line break")
                                .arg(file, what, text));
}

}  // namespace

ProfileWriteError::ProfileWriteError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback) {
  const QStringList lines = readLines(file);
  const qsizetype start = findSection(lines, section);
  if (start < 0) return fallback;
  for (qsizetype i = start + 1; i < lines.size() && sectionOf(lines[i]).isNull(); ++i) {
    QStringView k, v;
    if (!keyValueOf(lines[i], k, v) || !sameName(k, key)) continue;
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
      v = v.mid(1, v.size() - 2);
    return v.toString();
  }
  return fallback;
}

void WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  refuseLineBreaks(file, QStringLiteral("section"), section);
  refuseLineBreaks(file, QStringLiteral("key"), key);
  refuseLineBreaks(file, QStringLiteral("value"), value);
  bool readable = true;
  QStringList lines = readLines(file, &readable);
  if (!readable)
    throw ProfileWriteError(QStringLiteral("Cannot read the settings file '%1'").arg(file));
  const QString line = key + '=' + value;
  qsizetype start = findSection(lines, section);
  if (start < 0) {
    lines << '[' + section + ']' << line;
    writeLines(file, lines);
    return;
  }
  qsizetype end = start + 1;
  for (; end < lines.size() && sectionOf(lines[end]).isNull(); ++end) {
    QStringView k, v;
    if (keyValueOf(lines[end], k, v) && sameName(k, key)) {
      lines[end] = k.toString() + '=' + value;  // the key keeps its spelling
      writeLines(file, lines);
      return;
    }
  }
  // New key: after the section's last non-blank line.
  while (end > start + 1 && lines[end - 1].trimmed().isEmpty()) --end;
  lines.insert(end, line);
  writeLines(file, lines);
}

}  // namespace platform
