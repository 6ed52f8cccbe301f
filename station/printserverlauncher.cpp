/*
 * Starts the print queue server from a program folder when its endpoint does not answer, detached
 * so the station does not wait for it.
 */
#include "station/printserverlauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "platform/printserverendpoint.h"
#include "platform/programfolder.h"

void EnsurePrintServerRunning() { EnsurePrintServerRunning(platform::ProgramFolder()); }

qint64 EnsurePrintServerRunning(const QString& folder) {
  if (platform::PrintServerAnswers(folder)) return 0;
  QCoreApplication::processEvents();
  const QString program = QDir(folder).filePath(platform::kPrintServerProgram);
  qint64 pid = 0;
  // A failed start returns 0, the same as a running server.
  if (!QProcess::startDetached(program, {}, folder, &pid)) return 0;
  return pid;
}
