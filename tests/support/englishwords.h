/*
 * Finds the English words from a fixed list in an operator message. Each quoted string is removed
 * first; then every run of ASCII letters is lowercased and kept when the list has it, in order and
 * with repeats. An empty result means no listed English word remains.
 */
#pragma once

// The English words left in a message meant for a Turkish operator, once
// what it quotes (files, values, reasons given to it) is taken out.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList EnglishWords(QString text, const QStringList& quoted = {}) {
  static const QStringList english = {
      "the",      "is",       "are",    "was",     "not",        "cannot",  "can",     "could",
      "of",       "and",      "or",     "to",      "for",        "from",    "with",    "without",
      "file",     "folder",   "page",   "pages",   "printer",    "print",   "printed", "job",
      "jobs",     "queue",    "row",    "column",  "there",      "no",      "its",     "it",
      "be",       "been",     "has",    "have",    "does",       "exist",   "read",    "write",
      "written",  "open",     "opened", "damaged", "missing",    "copy",    "used",    "instead",
      "free",     "disk",     "room",   "another", "again",      "send",    "start",   "kept",
      "waits",    "more",     "than",   "any",     "photograph", "picture", "pixels",  "channel",
      "database", "settings", "server", "journal", "spool",      "record",  "records", "unable",
      "error",    "found",    "denied", "failed",  "field",      "table",   "dataset", "empty",
  };
  // Removes every occurrence of each quoted text, so a file name or reason that holds English
  // words is not counted.
  for (const QString& q : quoted) text.remove(q);
  QStringList found;
  // Only ASCII letters form words, so any other character, Turkish letters included, ends one.
  static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured().toLower();
    if (english.contains(w)) found << w;
  }
  return found;
}

}  // namespace testsupport
