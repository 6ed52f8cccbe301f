#pragma once

// Programs started at the same instant, as two starts of the print server
// that race each other, and the socket that a killed server leaves.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace testsupport {

// A local socket address for path.
inline sockaddr_un SocketAddress(const QString& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(a.sun_path, name.constData(), std::min(sizeof a.sun_path - 1, size_t(name.size())));
  return a;
}

// A socket file at path that nobody listens on, as a killed server leaves it.
inline bool LeaveSocket(const QString& path) {
  const sockaddr_un a = SocketAddress(path);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return bound;
}

// Starts program once for each environment, all at the same instant: each
// copy waits in a shell on the fifo until every one is started, then one line
// each releases them together. The processes run in the root folder; with a
// log, their output is added to that file.
inline std::vector<std::unique_ptr<QProcess>> StartTogether(
    const QString& program, const std::vector<QProcessEnvironment>& environments,
    const QString& fifo, const QString& log = {}) {
  std::vector<std::unique_ptr<QProcess>> started;
  QFile::remove(fifo);
  if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) return started;
  const int gate = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
  if (gate < 0) return started;
  for (const QProcessEnvironment& e : environments) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(e);
    p->setWorkingDirectory(QDir::rootPath());
    if (!log.isEmpty()) {
      p->setStandardOutputFile(log, QIODevice::Append);
      p->setStandardErrorFile(log, QIODevice::Append);
    }
    p->start("/bin/sh", {"-c", R"(read go < "$0" && exec "$1")", fifo, program});
    if (p->waitForStarted(10000)) started.push_back(std::move(p));
  }
  QThread::msleep(200);  // every shell waits in its read
  const QByteArray lines(qsizetype(started.size()), '\n');
  if (::write(gate, lines.constData(), size_t(lines.size())) != lines.size()) started.clear();
  // The gate stays open until every copy has read its line and runs the program.
  const QString target = QFileInfo(program).canonicalFilePath();
  QElapsedTimer t;
  t.start();
  for (const auto& p : started)
    while (t.elapsed() < 10000 && p->state() == QProcess::Running &&
           QFileInfo(QString("/proc/%1/exe").arg(p->processId())).symLinkTarget() != target)
      QThread::msleep(5);
  ::close(gate);
  QFile::remove(fifo);
  return started;
}

}  // namespace testsupport
