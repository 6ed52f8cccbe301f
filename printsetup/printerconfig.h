#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace printsetup {

// The platform's input/output error of the setup file operations.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const QString& message)
      : std::runtime_error(message.toStdString()), text(message) {}
  QString text;
};

constexpr int kRecordNameUnits = 261;  // 260 characters and the terminator

// The head of a printer setup file: the printer's three names in UTF-16 and
// the byte size of the device-mode block that follows it.
struct TPrinterConfig {
  char16_t PrinterName[kRecordNameUnits];
  char16_t Driver[kRecordNameUnits];
  char16_t Port[kRecordNameUnits];
  std::uint16_t Padding;
  std::uint32_t SizeOfDeviceMode;
};
static_assert(sizeof(TPrinterConfig) == 1572);
static_assert(offsetof(TPrinterConfig, Driver) == 522);
static_assert(offsetof(TPrinterConfig, Port) == 1044);
static_assert(offsetof(TPrinterConfig, Padding) == 1566);
static_assert(offsetof(TPrinterConfig, SizeOfDeviceMode) == 1568);
constexpr std::size_t kPrinterConfigSize = sizeof(TPrinterConfig);

// A record with every byte zero.
TPrinterConfig EmptyPrinterConfig();
// A name up to its terminator; a name without one is cut at 260 characters.
QString RecordName(const char16_t (&field)[kRecordNameUnits]);
// Stores a name with its terminator, cut at 260 characters; the rest stays zero.
void SetRecordName(char16_t (&field)[kRecordNameUnits], const QString& name);

// The setup file's name as a local path: the programs write channel files
// as "KNL\name.cfg", and a backslash is the folder separator there.
QString SetupFilePath(const QString& fileName);

// A setup file opened for reading: the record, then the device-mode bytes
// from the same open file, so a save that replaces the file meanwhile never
// mixes two setups.
class SetupFileReader {
 public:
  // Opens the file; throws EInOutError when it cannot be opened.
  explicit SetupFileReader(const QString& fileName);
  ~SetupFileReader();
  // The record at the head; throws EInOutError when the file holds fewer
  // than 1572 bytes.
  TPrinterConfig ReadRecord();
  // The number of bytes behind the record.
  std::uint64_t BytesAfterRecord() const;
  // Reads size bytes behind the record into block; throws EInOutError when
  // the file holds fewer.
  void ReadDeviceMode(void* block, std::size_t size);

 private:
  void readExactly(void* to, std::size_t size);
  QString name_;
  std::unique_ptr<QFile> file_;
};

// Writes record and block as one setup file of 1572 + size bytes. The file is
// written beside the old one and renamed over it, so a reader never meets a
// short file. Throws EInOutError naming the file.
void WriteSetupFile(const QString& fileName, const TPrinterConfig& record, const void* block,
                    std::size_t size);

}  // namespace printsetup
