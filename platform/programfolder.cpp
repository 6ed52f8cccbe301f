#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString ProgramFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

bool EnterProgramFolder() { return QDir::setCurrent(ProgramFolder()); }

QString InProgramFolder(const QString& relative) {
  if (QFileInfo(relative).isAbsolute()) return relative;
  return QDir(ProgramFolder()).filePath(relative);
}

}  // namespace platform
