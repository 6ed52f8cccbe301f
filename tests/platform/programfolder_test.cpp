/*
 * Checks how program paths are built: the folder has no trailing separator, relative names join
 * onto it, and absolute paths pass through unchanged.
 */
#include "platform/programfolder.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(ProgramFolder, IsTheExecutablesFolderWithoutTrailingSeparator) {
  const QString folder = platform::ProgramFolder();
  EXPECT_FALSE(folder.endsWith('/'));
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(platform::InProgramFolder("data.mdb"), folder + "/data.mdb");
  EXPECT_EQ(platform::InProgramFolder("/etc/hosts"), "/etc/hosts");
}

TEST(ProgramFolder, AStandInFolderAnswersUntilItIsRemoved) {
  const QString own = platform::ProgramFolder();
  platform::SetProgramFolder("/tmp/station/");
  EXPECT_EQ(platform::ProgramFolder(), "/tmp/station");
  EXPECT_EQ(platform::InProgramFolder("KNL"), "/tmp/station/KNL");
  // An empty folder removes the one set above, so later tests see the executable's own folder
  // again.
  platform::SetProgramFolder(QString());
  EXPECT_EQ(platform::ProgramFolder(), own);
}
