#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A settings file that could not be written; the message names the file.
class ProfileWriteError : public std::runtime_error {
 public:
  explicit ProfileWriteError(const QString& message);
  QString message() const { return QString::fromUtf8(what()); }
};

// Private-profile (".ini") files: "[section]" lines, then "key=value" lines.
// Every call reads or writes the file at once; nothing is cached. Sections
// and keys match without regard to letter case; values are text with
// surrounding blanks (and one pair of surrounding quotes) removed on reading.
// Files are UTF-8; a file that is not (one a Turkish Windows computer wrote)
// reads as Windows-1254, and the lines a write makes are then Windows-1254
// too. A write changes only the line of its key (or adds lines): every other
// line, other computers' sections above all, stays byte for byte with its
// own line end; added lines take the file's line end.

// The value of key in section, or fallback when the file, the section or the
// key is missing.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback = QString());

// Sets key in section to value, creating the file, the section and the key
// as needed and keeping every other line. The file is replaced atomically
// (a temporary file in the same folder, then renamed), so it is never left
// half written. Raises ProfileWriteError when the file cannot be written,
// when a section, key or value holds a line break, or when a Windows-1254
// file cannot hold one of its characters.
void WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);

}  // namespace platform
