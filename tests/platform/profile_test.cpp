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
  // The new key joins its section before the blank line that ends it.
  EXPECT_TRUE(contents(ini).contains("noequals\nkanalismix=Bio - Vesikal\xC4\xB1k\n\n[next]"));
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
