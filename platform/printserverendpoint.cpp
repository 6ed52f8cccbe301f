#include "platform/printserverendpoint.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace platform {

QString PrintServerEndpoint() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
    return QDir(runtime).filePath(kPrintServerEndpointName);
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("%1-%2").arg(kPrintServerEndpointName).arg(::getuid()));
}

bool PrintServerAnswers(int timeoutMs) {
  QLocalSocket probe;
  probe.connectToServer(PrintServerEndpoint());
  return probe.waitForConnected(timeoutMs);
}

}  // namespace platform
