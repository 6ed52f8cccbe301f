/*
 * Scans SQL text character by character, with SkipSpan stepping over whole quoted strings, quoted
 * identifiers and comments. Because of that, no scanner reacts to a colon, semicolon or word
 * inside them. ToPositional, SplitStatements and FirstTable each build their result on such a walk
 * and share no state.
 */
#include "db/sqltext.h"

namespace db::sqltext {
namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Length of the quoted or commented span starting at i, or 0 when none starts there.
qsizetype SkipSpan(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  // A doubled quote inside counts as part of the text, so 'it''s' is one span of 7. An unclosed
  // quote runs to the end of the text.
  if (c == u'\'' || c == u'"' || c == u'`') {
    qsizetype j = i + 1;
    while (j < n) {
      if (s[j] == c) {
        if (j + 1 < n && s[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1 - i;
      }
      ++j;
    }
    return n - i;
  }
  // Brackets have no escape: the span ends at the first ].
  if (c == u'[') {
    const qsizetype j = s.indexOf(u']', i + 1);
    return (j < 0 ? n : j + 1) - i;
  }
  // A line comment takes its newline with it; without one it runs to the end.
  if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
    const qsizetype j = s.indexOf(u'\n', i);
    return (j < 0 ? n : j + 1) - i;
  }
  if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
    const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
    return (j < 0 ? n : j + 2) - i;
  }
  return 0;
}

}  // namespace

Positional ToPositional(const QString& text) {
  Positional out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (const qsizetype span = SkipSpan(text, i)) {
      out.sql += text.mid(i, span);
      i += span;
      continue;
    }
    const QChar c = text[i];
    // A double colon is kept as written, so a cast such as x::int makes no parameter.
    if (c == u':' && i + 1 < n && text[i + 1] == u':') {
      out.sql += QStringLiteral("::");
      i += 2;
      continue;
    }
    // A colon right after a name character is no parameter, so a:b stays as text. For example,
    // "where a=:id or b=:ID" gives two '?', uses id and ID, and names only id.
    if (c == u':' && i + 1 < n && IsNameStart(text[i + 1]) &&
        (i == 0 || !IsNameChar(text[i - 1]))) {
      qsizetype j = i + 1;
      while (j < n && IsNameChar(text[j])) ++j;
      const QString name = text.mid(i + 1, j - i - 1);
      out.sql += u'?';
      out.uses << name;
      bool known = false;
      // Names match regardless of case, so the first spelling is the one kept.
      for (const QString& k : out.names)
        if (k.compare(name, Qt::CaseInsensitive) == 0) known = true;
      if (!known) out.names << name;
      i = j;
      continue;
    }
    out.sql += c;
    ++i;
  }
  return out;
}

QStringList SplitStatements(const QString& script) {
  QStringList out;
  QString current;
  const qsizetype n = script.size();
  qsizetype i = 0;
  auto flush = [&] {
    // Trimmed and dropped when blank, so "a;;b" gives "a" and "b".
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    current.clear();
  };
  while (i < n) {
    const QChar c = script[i];
    // Comments are replaced by one blank so words on either side do not run together, and a ';'
    // inside a comment never splits.
    const bool comment = (c == u'-' && i + 1 < n && script[i + 1] == u'-') ||
                         (c == u'/' && i + 1 < n && script[i + 1] == u'*');
    if (const qsizetype span = SkipSpan(script, i)) {
      if (!comment)
        current += script.mid(i, span);
      else
        current += u' ';
      i += span;
      continue;
    }
    if (c == u';') {
      flush();
    } else {
      current += c;
    }
    ++i;
  }
  flush();
  return out;
}

QString FirstTable(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (const qsizetype span = SkipSpan(text, i)) {
      i += span;
      continue;
    }
    // Only whole words are compared, so a column named datefrom is skipped.
    if (IsNameStart(text[i]) && (i == 0 || !IsNameChar(text[i - 1]))) {
      qsizetype j = i;
      while (j < n && IsNameChar(text[j])) ++j;
      const QString word = text.mid(i, j - i);
      i = j;
      if (word.compare(QLatin1String("from"), Qt::CaseInsensitive) != 0) continue;
      while (i < n && text[i].isSpace()) ++i;
      if (i >= n) return {};
      const QChar q = text[i];
      // A quoted name returns what lies between the quotes; an unclosed quote gives empty.
      if (q == u'"' || q == u'`' || q == u'[') {
        const QChar close = q == u'[' ? u']' : q;
        const qsizetype k = text.indexOf(close, i + 1);
        if (k < 0) return {};
        return text.mid(i + 1, k - i - 1);
      }
      // An unquoted name is the run of name characters after the blanks, empty if none follows.
      qsizetype k = i;
      while (k < n && IsNameChar(text[k])) ++k;
      return text.mid(i, k - i);
    }
    ++i;
  }
  return {};
}

QString Quote(const QString& identifier) {
  QString s = identifier;
  // For example, a"b becomes "a""b".
  s.replace(u'"', QStringLiteral("\"\""));
  return u'"' + s + u'"';
}

}  // namespace db::sqltext

#include <QSqlError>

namespace db {
QString SqlMessage(const QSqlError& error) {
  // The database's own text is preferred; Qt's text is the fallback when it is empty.
  const QString own = error.databaseText().trimmed();
  return own.isEmpty() ? error.text().trimmed() : own;
}
}  // namespace db
