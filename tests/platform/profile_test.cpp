#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using platform::ReadProfileString;
using platform::WriteProfileString;

namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

}  // namespace

TEST(Profile, WritesCreateFileSectionAndKeysInOrder) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("RAVELTPRINT.ini");
  EXPECT_EQ(ReadProfileString(ini, "PC", "a", "none"), "none");
  WriteProfileString(ini, "PC", "fullscreen", "false");
  WriteProfileString(ini, "PC", "kanalismix", "");
  WriteProfileString(ini, "Other", "x", "1");
  WriteProfileString(ini, "pc", "renkvalue", "5");      // same section, other case
  WriteProfileString(ini, "PC", "FULLSCREEN", "true");  // same key, replaced in place
  EXPECT_EQ(contents(ini), "[PC]\nfullscreen=true\nkanalismix=\nrenkvalue=5\n[Other]\nx=1\n");
  EXPECT_EQ(ReadProfileString(ini, "pC", "FullScreen"), "true");
  EXPECT_EQ(ReadProfileString(ini, "PC", "kanalismix", "d"), "");
  EXPECT_EQ(ReadProfileString(ini, "PC", "x", "d"), "d");  // keys belong to their section
  EXPECT_EQ(ReadProfileString(ini, "Other", "x"), "1");
}

TEST(Profile, ReadsForeignFilesLeniently) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("s.ini");
  put(ini,
      "\xEF\xBB\xBF; comment\r\n[ İstasyon ]\r\n  cerceve =  /foto/çerçeve 1.png  \r\n"
      "quoted=\"a b\"\r\nnoequals\r\n\r\n[next]\r\ncerceve=other\r\n");
  EXPECT_EQ(ReadProfileString(ini, "İstasyon", "cerceve"), "/foto/çerçeve 1.png");
  EXPECT_EQ(ReadProfileString(ini, "İstasyon", "quoted"), "a b");
  EXPECT_EQ(ReadProfileString(ini, "next", "cerceve"), "other");
  WriteProfileString(ini, "İstasyon", "kanalismix", "Bio - Vesikalık");
  EXPECT_EQ(ReadProfileString(ini, "İstasyon", "kanalismix"), "Bio - Vesikalık");
  EXPECT_EQ(ReadProfileString(ini, "next", "cerceve"), "other");
  // The new key joins its section before the blank line that ends it, with
  // the file's line end.
  EXPECT_TRUE(
      contents(ini).contains("noequals\r\nkanalismix=Bio - Vesikal\xC4\xB1k\r\n\r\n[next]"));
  EXPECT_TRUE(contents(ini).startsWith("\xEF\xBB\xBF; comment\r\n"));
}

TEST(Profile, WriteErrorsNameTheFileAndLeaveItIntact) {
  QTemporaryDir dir;
  // A folder that cannot take files, even for the superuser: its path is a file.
  put(dir.filePath("folder"), "not a folder");
  const QString unwritable = dir.filePath("folder/RAVELTPRINT.ini");
  try {
    WriteProfileString(unwritable, "PC", "a", "2");
    ADD_FAILURE() << "write into an unusable folder succeeded";
  } catch (const platform::ProfileWriteError& e) {
    EXPECT_TRUE(e.message().contains(unwritable)) << e.what();
  }
  EXPECT_EQ(ReadProfileString(unwritable, "PC", "a", "none"), "none");

  const QString ini = dir.filePath("RAVELTPRINT.ini");
  WriteProfileString(ini, "PC", "a", "1");

  // A line break would let a value forge keys and sections of its own.
  EXPECT_THROW(WriteProfileString(ini, "PC", "a", "x\n[PC]\nfullscreen=true"),
               platform::ProfileWriteError);
  EXPECT_EQ(contents(ini), "[PC]\na=1\n");
}

// A file carried over from a Turkish Windows computer: Windows-1254 bytes
// and CRLF line ends. The station's writes to its own section leave every
// other byte as it was and write its own lines in the file's encoding.
TEST(Profile, AnotherComputersSectionStaysByteForByte) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("RAVELTPRINT.ini");
  const QByteArray other =
      "[STUDYO-PC]\r\nkanalismix=Bio - Vesikal\xFDk\r\n"
      "cerceve=C:\\Foto\\\xC7er\xE7eve \xDE\xFEk.png\r\n  renkvalue = 5 \r\n\r\n";
  const QByteArray third = "[YEDEK]\nkanalismix=\xD0\xF0\xDD\xFD";  // LF, no end on the last
  put(ini, other + "[PC]\r\nfullscreen=false\r\n" + third);

  EXPECT_EQ(ReadProfileString(ini, "STUDYO-PC", "kanalismix"), "Bio - Vesikalık");
  EXPECT_EQ(ReadProfileString(ini, "yedek", "kanalismix"), "Ğğİı");
  // As the station's first load and its close write them.
  WriteProfileString(ini, "PC", "fullscreen", "true");
  WriteProfileString(ini, "PC", "kanalismix", "Bio - Vesikalık Çift");
  WriteProfileString(ini, "PC", "cerceve", "/foto/çerçeve.png");
  WriteProfileString(ini, "LAB-2", "renkvalue", "5");
  EXPECT_EQ(contents(ini),
            other +
                "[PC]\r\nfullscreen=true\r\nkanalismix=Bio - Vesikal\xFDk \xC7ift\r\n"
                "cerceve=/foto/\xE7"
                "er\xE7"
                "eve.png\r\n" +
                third + "\r\n[LAB-2]\r\nrenkvalue=5\r\n");
  EXPECT_EQ(ReadProfileString(ini, "PC", "kanalismix"), "Bio - Vesikalık Çift");
  EXPECT_EQ(ReadProfileString(ini, "PC", "cerceve"), "/foto/çerçeve.png");

  // A character that Windows-1254 has no byte for is refused; nothing changes.
  const QByteArray before = contents(ini);
  try {
    WriteProfileString(ini, "PC", "kanalismix", "Фото");
    ADD_FAILURE() << "a character outside Windows-1254 was written";
  } catch (const platform::ProfileWriteError& e) {
    EXPECT_TRUE(e.message().contains(ini) && e.message().contains("Windows-1254")) << e.what();
  }
  EXPECT_EQ(contents(ini), before);
}
