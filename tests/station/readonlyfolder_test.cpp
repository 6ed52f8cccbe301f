// Both programs started from a program folder on a read-only disk: what
// they tell the operator names the file and reads in Turkish.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "tests/support/englishwords.h"

namespace {

// The errors that a program's message boxes leave on its error output
// without a screen, each without the "<program>[:] error: " before it.
QStringList Said(const QString& err, const QString& program) {
  QStringList lines;
  for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
    if (line.startsWith(program)) lines << line.section(QStringLiteral("error: "), 1, -1);
  return lines;
}

class ReadOnlyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("unshare --mount true 2>/dev/null") != 0)
      GTEST_SKIP() << "no mount namespace here for a read-only disk of the test's own";
    const QString built = qEnvironmentVariable("RAVELT_PROGRAM_FOLDER");
    for (const char* name : {"RAVELTPRINT", "raveltK35", "data.mdb"})
      ASSERT_TRUE(QFile::copy(built + "/" + name, In(name))) << name;
  }
  QString In(const char* name) const { return QDir(folder.path()).filePath(name); }

  // Runs the program with the folder mounted read-only over itself, in a
  // mount namespace of its own that goes with it.
  QString Run(const char* program) {
    const QString dir = folder.path();
    const QString script = QStringLiteral(
                               "mount --make-rprivate / && mount --bind '%1' '%1' && "
                               "mount -o remount,bind,ro '%1' && exec '%1/%2'")
                               .arg(dir, QLatin1String(program));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(elsewhere.path());
    p.start("unshare", {"--mount", "sh", "-c", script});
    EXPECT_TRUE(p.waitForFinished(30000)) << program;
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
    EXPECT_NE(p.exitCode(), 0) << program;
    return QString::fromUtf8(p.readAllStandardError());
  }

  QTemporaryDir folder, elsewhere;
};

TEST_F(ReadOnlyFolder, TheStationAndTheServerSayWhatTheyCannotWriteInTurkish) {
  const QStringList station = Said(Run("RAVELTPRINT"), "RAVELT PRINTS");
  ASSERT_EQ(station.size(), 2) << station.join('\n').toStdString();
  EXPECT_TRUE(station[0].contains(In("RAVELTPRINT.ini"))) << station[0].toStdString();
  EXPECT_TRUE(station[0].contains("salt okunur")) << station[0].toStdString();
  EXPECT_TRUE(station[1].contains(In("data.mdb"))) << station[1].toStdString();
  const QStringList server = Said(Run("raveltK35"), "raveltK35");
  ASSERT_EQ(server.size(), 1) << server.join('\n').toStdString();
  EXPECT_TRUE(server[0].startsWith("raveltK35 ")) << server[0].toStdString();
  EXPECT_TRUE(server[0].contains(In("raveltK35.lock"))) << server[0].toStdString();
  EXPECT_TRUE(server[0].contains("salt okunur")) << server[0].toStdString();
  for (const QString& said : station + server)
    EXPECT_EQ(testsupport::EnglishWords(said, {folder.path(), "raveltK35", "RAVELTPRINT"})
                  .join(' ')
                  .toStdString(),
              "")
        << said.toStdString();
}

}  // namespace
