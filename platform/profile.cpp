#include "platform/profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <array>

#include "platform/messages.h"

namespace platform {
namespace {

// Windows-1254 (Turkish) above 0x7F: Latin-1 but for 0x80-0x9F and six
// Turkish letters. The bytes that the code page leaves undefined read as
// U+FFFD and are never written.
constexpr char16_t kUndefined = 0xFFFD;
constexpr std::array<char16_t, 32> kCp1254High80 = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020,     0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, kUndefined, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013,     0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, kUndefined, 0x0178};

char16_t fromCp1254(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1254High80[b - 0x80];
  switch (b) {
    case 0xD0:
      return 0x011E;  // Ğ
    case 0xDD:
      return 0x0130;  // İ
    case 0xDE:
      return 0x015E;  // Ş
    case 0xF0:
      return 0x011F;  // ğ
    case 0xFD:
      return 0x0131;  // ı
    case 0xFE:
      return 0x015F;  // ş
    default:
      return b;
  }
}

bool isUtf8(const QByteArray& bytes) { return QUtf8StringView(bytes).isValidUtf8(); }

QString fromCp1254(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    text[i] = QChar(fromCp1254(static_cast<unsigned char>(bytes[i])));
  return text;
}

// False when the text holds a character that Windows-1254 cannot write.
bool toCp1254(const QString& text, QByteArray& out) {
  out.clear();
  for (const QChar c : text) {
    int b = 0;
    while (b < 256 && fromCp1254(static_cast<unsigned char>(b)) != c.unicode()) ++b;
    if (b == 256 || c.unicode() == kUndefined) return false;
    out += char(b);
  }
  return true;
}

// One line of the file: its bytes as they stand, without and with their line
// end, and its text. Lines that no write changes are written back byte for
// byte, so another computer's section keeps its encoding and line ends.
struct Line {
  QByteArray bytes;
  QByteArray end;  // "\r\n", "\n", or empty for a last line without one
  QString text;
};

// A file that is not UTF-8 throughout came from a Turkish Windows computer:
// its lines that are not UTF-8 read as Windows-1254, and the lines that a
// write makes are Windows-1254 too, so that the file stays in one encoding.
struct Lines {
  bool utf8 = true;
  QList<Line> lines;
  QByteArray end = "\n";  // the file's line end, for lines that a write adds
};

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

Lines splitLines(const QByteArray& data) {
  Lines file;
  file.utf8 = isUtf8(data);
  const QByteArray bom("\xEF\xBB\xBF");
  qsizetype at = 0;
  bool endSeen = false;
  while (at < data.size()) {
    const qsizetype lf = data.indexOf('\n', at);
    Line line;
    line.bytes = data.mid(at, lf < 0 ? -1 : lf - at);
    if (lf >= 0) line.end = "\n";
    if (line.bytes.endsWith('\r')) {
      line.bytes.chop(1);
      line.end.prepend('\r');
    }
    if (!endSeen && !line.end.isEmpty()) {
      file.end = line.end;
      endSeen = true;
    }
    const QByteArray text = file.lines.isEmpty() && line.bytes.startsWith(bom)
                                ? line.bytes.mid(bom.size())
                                : line.bytes;
    line.text = isUtf8(text) ? QString::fromUtf8(text) : fromCp1254(text);
    file.lines << line;
    at = lf < 0 ? data.size() : lf + 1;
  }
  return file;
}

// The file's lines; none when it is missing. ok is false when it exists but
// cannot be read, so that a write never replaces a file it could not read.
Lines readLines(const QString& file, bool* ok = nullptr) {
  QFile f(file);
  if (ok) *ok = true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (ok) *ok = !f.exists();
    return {};
  }
  return splitLines(f.readAll());
}

// Index of the section's header line, or -1.
qsizetype findSection(const QList<Line>& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QStringView s = sectionOf(lines[i].text);
    if (!s.isNull() && sameName(s, section)) return i;
  }
  return -1;
}

// A line that a write makes, in the file's encoding and with its line end.
Line makeLine(const QString& file, const Lines& lines, const QString& text) {
  Line line{text.toUtf8(), lines.end, text};
  if (!lines.utf8 && !toCp1254(text, line.bytes))
    throw ProfileWriteError(msg::SettingsLineNotInCp1254(file, text));
  return line;
}

void writeLines(const QString& file, const Lines& lines) {
  QByteArray data;
  for (qsizetype i = 0; i < lines.lines.size(); ++i) {
    const Line& line = lines.lines[i];
    data += line.bytes;
    // Only the last line may end without a line end.
    data += line.end.isEmpty() && i + 1 < lines.lines.size() ? lines.end : line.end;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
    throw ProfileWriteError(msg::SettingsCannotWrite(file, out.errorString()));
}

using LineBreakMessage = QString (*)(const QString& file, const QString& text);

void refuseLineBreaks(const QString& file, LineBreakMessage message, const QString& text) {
  if (text.contains('\n') || text.contains('\r')) throw ProfileWriteError(message(file, text));
}

}  // namespace

ProfileWriteError::ProfileWriteError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback) {
  const QList<Line> lines = readLines(file).lines;
  const qsizetype start = findSection(lines, section);
  if (start < 0) return fallback;
  for (qsizetype i = start + 1; i < lines.size() && sectionOf(lines[i].text).isNull(); ++i) {
    QStringView k, v;
    if (!keyValueOf(lines[i].text, k, v) || !sameName(k, key)) continue;
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
      v = v.mid(1, v.size() - 2);
    return v.toString();
  }
  return fallback;
}

void WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  refuseLineBreaks(file, msg::SettingsSectionBreaksLine, section);
  refuseLineBreaks(file, msg::SettingsKeyBreaksLine, key);
  refuseLineBreaks(file, msg::SettingsValueBreaksLine, value);
  bool readable = true;
  Lines contents = readLines(file, &readable);
  if (!readable) throw ProfileWriteError(msg::SettingsCannotRead(file));
  QList<Line>& lines = contents.lines;
  const QString line = key + '=' + value;
  qsizetype start = findSection(lines, section);
  if (start < 0) {
    lines << makeLine(file, contents, '[' + section + ']') << makeLine(file, contents, line);
    writeLines(file, contents);
    return;
  }
  qsizetype end = start + 1;
  for (; end < lines.size() && sectionOf(lines[end].text).isNull(); ++end) {
    QStringView k, v;
    if (keyValueOf(lines[end].text, k, v) && sameName(k, key)) {
      // The key keeps its spelling and the line its line end.
      const QByteArray kept = lines[end].end;
      lines[end] = makeLine(file, contents, k.toString() + '=' + value);
      lines[end].end = kept;
      writeLines(file, contents);
      return;
    }
  }
  // New key: after the section's last non-blank line.
  while (end > start + 1 && lines[end - 1].text.trimmed().isEmpty()) --end;
  lines.insert(end, makeLine(file, contents, line));
  writeLines(file, contents);
}

}  // namespace platform
