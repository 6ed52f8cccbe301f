#pragma once

// Where the records of a spool file end, read from their frames (each
// record carries its tag and the length of what follows), for tests that
// cut or remove them.

#include <QDataStream>
#include <QFile>
#include <QList>
#include <QString>

namespace testsupport {

// The ends of the file's records, from the header on.
inline QList<qint64> SpoolRecordEnds(const QString& path) {
  QFile f(path);
  QList<qint64> ends;
  if (!f.open(QIODevice::ReadOnly)) return ends;
  for (qint64 pos = 8; pos + 16 <= f.size();) {
    f.seek(pos);
    QDataStream in(f.read(12));
    quint32 tag = 0;
    quint64 body = 0;
    in >> tag >> body;
    pos += 12 + qint64(body) + 4;
    if (pos > f.size()) break;
    ends << pos;
  }
  return ends;
}

}  // namespace testsupport
