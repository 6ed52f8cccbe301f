/*
 * Reads and writes setup files: a 1572-byte TPrinterConfig record followed by the raw device-mode
 * block. The reader keeps one open QFile, reads the record from offset 0 and the block from offset
 * 1572, and throws EInOutError on any short or failed read; the writer goes through QSaveFile.
 */
#include "printsetup/printerconfig.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

#include "platform/messages.h"

namespace printsetup {

namespace msg = platform::msg;

TPrinterConfig EmptyPrinterConfig() {
  TPrinterConfig r;
  // Zeroes the padding and unused name units too, so a written record carries no stray bytes.
  std::memset(&r, 0, sizeof r);
  return r;
}

QString RecordName(const char16_t (&field)[kRecordNameUnits]) {
  int n = 0;
  while (n < kRecordNameUnits - 1 && field[n] != 0) ++n;
  return QString::fromUtf16(field, n);
}

void SetRecordName(char16_t (&field)[kRecordNameUnits], const QString& name) {
  // Clearing first keeps every unit after the name zero; a 300-character name keeps 260 and unit
  // 260 stays the terminator.
  std::memset(field, 0, sizeof field);
  const qsizetype n = std::min<qsizetype>(name.size(), kRecordNameUnits - 1);
  std::memcpy(field, name.utf16(), std::size_t(n) * sizeof(char16_t));
}

QString SetupFilePath(const QString& fileName) {
  QString path = fileName;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

namespace {
QString shown(const QString& fileName) { return SetupFilePath(fileName); }
}  // namespace

SetupFileReader::SetupFileReader(const QString& fileName)
    : name_(fileName), file_(std::make_unique<QFile>(SetupFilePath(fileName))) {
  if (!file_->open(QIODevice::ReadOnly))
    throw EInOutError(msg::SetupFileCannotOpen(shown(fileName), file_->errorString()));
}

SetupFileReader::~SetupFileReader() = default;

void SetupFileReader::readExactly(void* to, std::size_t size) {
  char* p = static_cast<char*>(to);
  std::size_t done = 0;
  // QFile::read may return fewer bytes than asked, so this loops; 0 or -1 means end or error and
  // throws with the count reached.
  while (done < size) {
    const qint64 got = file_->read(p + done, qint64(size - done));
    if (got <= 0)
      throw EInOutError(msg::SetupFileShorter(shown(name_), qint64(done), qint64(size)));
    done += std::size_t(got);
  }
}

TPrinterConfig SetupFileReader::ReadRecord() {
  if (file_->size() < qint64(kPrinterConfigSize))
    throw EInOutError(
        msg::SetupFileWithoutHeader(shown(name_), file_->size(), qint64(kPrinterConfigSize)));
  TPrinterConfig r = EmptyPrinterConfig();
  if (!file_->seek(0)) throw EInOutError(msg::SetupFileCannotRead(shown(name_)));
  readExactly(&r, sizeof r);
  return r;
}

std::uint64_t SetupFileReader::BytesAfterRecord() const {
  const qint64 size = file_->size();
  // Without the guard a file shorter than the record would wrap the unsigned result; 1572 bytes or
  // fewer give 0.
  return size > qint64(kPrinterConfigSize) ? std::uint64_t(size) - kPrinterConfigSize : 0;
}

void SetupFileReader::ReadDeviceMode(void* block, std::size_t size) {
  if (!file_->seek(qint64(kPrinterConfigSize)))
    throw EInOutError(msg::SetupFileCannotRead(shown(name_)));
  readExactly(block, size);
}

void WriteSetupFile(const QString& fileName, const TPrinterConfig& record, const void* block,
                    std::size_t size) {
  QSaveFile f(SetupFilePath(fileName));
  auto fail = [&] {
    return EInOutError(msg::SetupFileCannotWrite(shown(fileName), f.errorString()));
  };
  if (!f.open(QIODevice::WriteOnly)) throw fail();
  if (f.write(reinterpret_cast<const char*>(&record), sizeof record) != qint64(sizeof record) ||
      f.write(static_cast<const char*>(block), qint64(size)) != qint64(size))
    throw fail();
  // If any step throws, f is destroyed uncommitted and QSaveFile discards its temporary file,
  // leaving the old file in place.
  if (!f.commit()) throw fail();
}

}  // namespace printsetup
