#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

QString& StandIn() {
  static QString folder;
  return folder;
}

}  // namespace

void SetProgramFolder(const QString& folder) { StandIn() = folder; }

QString ProgramFolder() {
  // Trailing slashes are cut, but a lone "/" stays because the loop stops at one character.
  QString dir = StandIn().isEmpty() ? QCoreApplication::applicationDirPath() : StandIn();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

bool EnterProgramFolder() { return QDir::setCurrent(ProgramFolder()); }

QString InProgramFolder(const QString& relative) {
  if (QFileInfo(relative).isAbsolute()) return relative;
  return QDir(ProgramFolder()).filePath(relative);
}

}  // namespace platform
