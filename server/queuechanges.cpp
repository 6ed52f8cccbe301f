#include "server/queuechanges.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "db/dataset.h"
#include "server/serverjob.h"

namespace server {
namespace {

constexpr quint32 kNoteMagic = 0x52565143;     // "RVQC"
constexpr quint32 kJournalMagic = 0x52564A51;  // "RVJQ"
constexpr quint32 kVersion = 1;

void write(QDataStream& out, const QueueChanges& changes) {
  out << quint32(changes.size());
  for (const QueueChange& c : changes)
    out << qint32(c.kimlik) << c.yol << qint32(c.copiesBefore) << qint32(c.copiesLeft) << c.photo;
}

bool read(QDataStream& in, QueueChanges& changes) {
  quint32 n = 0;
  in >> n;
  if (in.status() != QDataStream::Ok || n > 1000000) return false;
  for (quint32 i = 0; i < n; ++i) {
    QueueChange c;
    qint32 kimlik = 0, before = 0, left = 0;
    in >> kimlik >> c.yol >> before >> left >> c.photo;
    c.kimlik = kimlik;
    c.copiesBefore = before;
    c.copiesLeft = left;
    changes.push_back(c);
  }
  return in.status() == QDataStream::Ok;
}

}  // namespace

QByteArray EncodeQueueChanges(const QueueChanges& changes) {
  QByteArray note;
  QDataStream out(&note, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kNoteMagic << kVersion;
  write(out, changes);
  return note;
}

QueueChanges DecodeQueueChanges(const QByteArray& note) {
  QDataStream in(note);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  QueueChanges changes;
  if (magic != kNoteMagic || version != kVersion || !read(in, changes)) return {};
  return changes;
}

MadeChanges ApplyQueueChanges(db::Connection& connection, const QueueChanges& changes) {
  MadeChanges made;
  if (changes.empty()) return made;
  db::Transaction tx(connection);
  db::Dataset row(&connection);
  row.SetCommandText(QStringLiteral(
      "select Kimlik, yataykesik from baskilistesi where Kimlik = :kimlik and yol = :yol and "
      "(:before < 0 or baskiadet = :before)"));
  for (const QueueChange& c : changes) {
    row.Close();
    row.setParam("kimlik", c.kimlik);
    row.setParam("yol", c.yol);
    row.setParam("before", c.copiesBefore);
    row.Open();
    if (row.RecordCount() == 0) continue;  // made before, or the row is another one now
    const QVariantList key{c.kimlik};
    if (c.copiesBefore < 0 || c.copiesLeft <= 0)
      db::ExecSql(connection, QStringLiteral("DELETE FROM baskilistesi WHERE \"Kimlik\" = ?"), key);
    else
      db::ExecSql(connection,
                  QStringLiteral("UPDATE baskilistesi SET \"baskiadet\" = ? WHERE \"Kimlik\" = ?"),
                  {c.copiesLeft, c.kimlik});
    made.push_back({c, row.FieldByName("yataykesik").AsString()});
  }
  row.Close();
  tx.Commit();
  return made;
}

void QueueJournal::Load(const QString& path) {
  pending.clear();
  resumedSheets.clear();
  QFile f(path);
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly))
    throw JobError(QStringLiteral("The print server's journal %1 cannot be read: %2")
                       .arg(QDir::toNativeSeparators(path), f.errorString()));
  QDataStream in(&f);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  if (magic != kJournalMagic || version != kVersion || !read(in, pending) ||
      (in >> resumedSheets, in.status() != QDataStream::Ok)) {
    pending.clear();
    resumedSheets.clear();
    throw JobError(QStringLiteral("The print server's journal %1 is damaged; jobs printed just "
                                  "before it was written may print again.")
                       .arg(QDir::toNativeSeparators(path)));
  }
}

void QueueJournal::Save(const QString& path) const {
  if (pending.empty() && resumedSheets.isEmpty()) {
    QFile::remove(path);
    return;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  bool ok = f.open(QIODevice::WriteOnly);
  if (ok) {
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_0);
    out << kJournalMagic << kVersion;
    write(out, pending);
    out << resumedSheets;
    ok = out.status() == QDataStream::Ok && f.commit();  // commit syncs, then renames
  }
  if (!ok)
    throw JobError(QStringLiteral("The print server's journal %1 cannot be written: %2")
                       .arg(QDir::toNativeSeparators(path), f.errorString()));
}

}  // namespace server
