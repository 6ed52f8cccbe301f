/*
 * Turns queue changes into bytes for spool notes and for a journal file, reads them back, and
 * applies them to the baskilistesi table. Notes and the journal share one change encoding: a
 * count, then each change's fields, with the version deciding whether marker and channel are
 * present. The journal adds the resumed sheet channels and a CRC32 trailer. ApplyQueueChanges
 * makes a change only when RowAsFound still finds the row as the change expects, so applying a
 * change twice does nothing the second time. QueueJournal::Save writes the file and then its copy;
 * Load falls back to the copy.
 */
#include "server/queuechanges.h"

#include <zlib.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "db/dataset.h"
#include "platform/messages.h"
#include "server/serverjob.h"

namespace server {
namespace {

constexpr quint32 kNoteMagic = 0x52565143;     // "RVQC"
constexpr quint32 kJournalMagic = 0x52564A51;  // "RVJQ"
// Version 2 adds each change's marker and channel, and the journal's check;
// version 1 notes and journals are still read. Journal version 3 adds the
// last queue row of each sheet run to resume.
constexpr quint32 kVersion = 2;
// Journal versions 1 and 2 still load; their resumed channels get kAnyRow as their last row.
constexpr quint32 kJournalVersion = 3;

// The field order here must match read() exactly, because neither format stores field names.
void write(QDataStream& out, const QueueChanges& changes) {
  out << quint32(changes.size());
  for (const QueueChange& c : changes)
    out << qint32(c.kimlik) << c.yol << qint32(c.copiesBefore) << qint32(c.copiesLeft) << c.photo
        << c.marker << c.kanalismi;
}

bool read(QDataStream& in, quint32 version, QueueChanges& changes) {
  quint32 n = 0;
  in >> n;
  // A count above one million is taken as damage rather than allowed to drive a huge loop of
  // reads.
  if (in.status() != QDataStream::Ok || n > 1000000) return false;
  for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
    QueueChange c;
    qint32 kimlik = 0, before = 0, left = 0;
    in >> kimlik >> c.yol >> before >> left >> c.photo;
    // Version 1 changes have no marker or channel, so both stay empty.
    if (version >= 2) in >> c.marker >> c.kanalismi;
    c.kimlik = kimlik;
    c.copiesBefore = before;
    c.copiesLeft = left;
    changes.push_back(c);
  }
  return in.status() == QDataStream::Ok;
}

// zlib's crc32 started from 0 over the whole buffer, so this value can be compared with a trailer
// computed the same way.
quint32 checkOf(const QByteArray& bytes) {
  return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

enum class JournalRead { Missing, Read, Damaged, Unreadable };

// One journal file: its bytes, then (version 2) the check of those bytes.
JournalRead readJournal(const QString& path, QueueJournal& journal, QString& why) {
  QFile f(path);
  if (!f.exists()) return JournalRead::Missing;
  if (!f.open(QIODevice::ReadOnly)) {
    why = f.errorString();
    return JournalRead::Unreadable;
  }
  QByteArray bytes = f.readAll();
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  // Unknown magic or a version outside 1..kJournalVersion counts as Damaged, so Load then tries
  // the copy.
  if (magic != kJournalMagic || version < 1 || version > kJournalVersion)
    return JournalRead::Damaged;
  if (version >= 2) {
    // Magic, version and check are 4 bytes each, so a version 2 or later file is at least 12 bytes
    // long.
    if (bytes.size() < 12) return JournalRead::Damaged;
    QDataStream tail(bytes.right(4));
    quint32 check = 0;
    tail >> check;
    // The check covers every byte before it, so the trailer is removed before recomputing it.
    bytes.chop(4);
    if (check != checkOf(bytes)) return JournalRead::Damaged;
  }
  // The journal is reset only after the header and check pass, so a file rejected there leaves
  // what is already loaded untouched.
  journal = QueueJournal();
  if (!read(in, version, journal.pending)) return JournalRead::Damaged;
  QStringList channels;
  QList<qint32> lastRows;
  in >> channels;
  if (version >= 3) in >> lastRows;
  // From version 3 on, channels and lastRows are parallel lists; a length mismatch means the two
  // cannot be paired.
  if (in.status() != QDataStream::Ok || (version >= 3 && lastRows.size() != channels.size()))
    return JournalRead::Damaged;
  for (qsizetype i = 0; i < channels.size(); ++i)
    journal.resumedSheets[channels[i]] = version >= 3 ? lastRows[i] : QueueJournal::kAnyRow;
  return JournalRead::Read;
}

void saveJournal(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes a temporary file and renames it at commit(), so a failed write leaves the old
  // file whole.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw JobError(
        platform::msg::JournalCannotWrite(QDir::toNativeSeparators(path), f.errorString()));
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
  // Anything that is not a complete note of a known version decodes to no changes at all, never to
  // a partial list.
  if (magic != kNoteMagic || version < 1 || version > kVersion || !read(in, version, changes))
    return {};
  return changes;
}

namespace {

// The row of the change while it is as the change found it.
class RowAsFound {
 public:
  explicit RowAsFound(db::Connection& connection) : row_(&connection) {
    row_.SetCommandText(QStringLiteral(
        "select Kimlik, yataykesik from baskilistesi where Kimlik = :kimlik and yol = :yol "
        "and (:before < 0 or baskiadet = :before)"));
  }
  ~RowAsFound() { row_.Close(); }
  // A change with copiesBefore -1 matches on Kimlik and yol alone; otherwise baskiadet must also
  // equal copiesBefore. For example, with before 5 and left 2, the first apply finds 5 and sets 2;
  // a second apply finds 2 and skips the row.
  bool Holds(const QueueChange& c) {
    row_.Close();
    row_.setParam("kimlik", c.kimlik);
    row_.setParam("yol", c.yol);
    row_.setParam("before", c.copiesBefore);
    row_.Open();
    return row_.RecordCount() > 0;
  }
  // The row's marker as it stood when Holds found it.
  [[nodiscard]] QString Marker() { return row_.FieldByName("yataykesik").AsString(); }

 private:
  db::Dataset row_;
};

}  // namespace

bool ChangeStillToMake(db::Connection& connection, const QueueChange& change) {
  return RowAsFound(connection).Holds(change);
}

QString DescribeRow(const QueueChange& c) {
  return platform::msg::QueueRow(c.kimlik, c.yol, c.kanalismi);
}

MadeChanges ApplyQueueChanges(db::Connection& connection, const QueueChanges& changes) {
  MadeChanges made;
  if (changes.empty()) return made;
  db::Transaction tx(connection);
  RowAsFound row(connection);
  for (const QueueChange& c : changes) {
    // A skipped change is not returned in made, so callers see only the rows this call changed.
    if (!row.Holds(c)) continue;  // made before, or the row is another one now
    const QVariantList key{c.kimlik};
    // A whole-row run (copiesBefore < 0) or a sheet that used the last copy deletes the row.
    if (c.copiesBefore < 0 || c.copiesLeft <= 0)
      db::ExecSql(connection, QStringLiteral("DELETE FROM baskilistesi WHERE \"Kimlik\" = ?"), key);
    else if (c.marker.isEmpty())
      db::ExecSql(connection,
                  QStringLiteral("UPDATE baskilistesi SET \"baskiadet\" = ? WHERE \"Kimlik\" = ?"),
                  {c.copiesLeft, c.kimlik});
    else
      db::ExecSql(connection,
                  QStringLiteral("UPDATE baskilistesi SET \"baskiadet\" = ?, \"yataykesik\" = ? "
                                 "WHERE \"Kimlik\" = ?"),
                  {c.copiesLeft, c.marker, c.kimlik});
    // The marker comes from the row Holds read inside this transaction, before this change's
    // update.
    made.push_back({c, row.Marker()});
  }
  // Commit comes only after every change, so the changes are made together.
  tx.Commit();
  return made;
}

QString QueueJournal::Load(const QString& path) {
  *this = QueueJournal();
  QString why, copyWhy;
  const JournalRead file = readJournal(path, *this, why);
  if (file == JournalRead::Read) return {};
  const QString copy = CopyPath(path);
  const JournalRead second = readJournal(copy, *this, copyWhy);
  // Both files missing means there is nothing owed yet, which is an empty journal rather than an
  // error.
  if (file == JournalRead::Missing && second == JournalRead::Missing) return {};
  const QString name = QDir::toNativeSeparators(path);
  if (second == JournalRead::Read)
    return file == JournalRead::Missing
               ? platform::msg::JournalMissingCopyUsed(name, QDir::toNativeSeparators(copy))
               : platform::msg::JournalDamagedCopyUsed(name, QDir::toNativeSeparators(copy));
  *this = QueueJournal();
  if (file == JournalRead::Unreadable) throw JobError(platform::msg::JournalCannotRead(name, why));
  throw JobError(platform::msg::JournalAndCopyLost(name));
}

void QueueJournal::Save(const QString& path) const {
  if (pending.empty() && resumedSheets.empty()) {
    // The copy first: a kill between the two leaves the file, read as before.
    QFile::remove(CopyPath(path));
    QFile::remove(path);
    return;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kJournalMagic << kJournalVersion;
    write(out, pending);
    QStringList channels;
    QList<qint32> lastRows;
    for (const auto& [channel, lastRow] : resumedSheets) {
      channels << channel;
      lastRows << lastRow;
    }
    out << channels << lastRows;
    // The check is computed over the bytes streamed so far, the same span that readJournal checks
    // after removing the trailer.
    out << checkOf(bytes);
  }
  // Each file is replaced whole (written, synced, renamed): the file first,
  // so a kill between the two leaves the newer one where it is read first.
  saveJournal(path, bytes);
  // The copy is written only after the file commits, so at most one of the two can be mid-write at
  // any moment.
  saveJournal(CopyPath(path), bytes);
}

}  // namespace server
