#include "platform/printserverendpoint.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "platform/messages.h"
#include "platform/programfolder.h"

namespace platform {
namespace {

const char kLockName[] = "raveltK35.lock";
const char kEndpointName[] = "raveltK35.endpoint";

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

int OpenFolder(const QString& folder) {
  return ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The address to listen or connect on: the endpoint's path, or, when the
// folder's path is too long for a local socket address, the same file
// reached through the open folder dir.
QString Address(const QString& folder, int dir) {
  const QString path = PrintServerEndpoint(folder);
  if (QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path))) return path;
  return QStringLiteral("/proc/self/fd/%1/%2").arg(dir).arg(QLatin1String(kEndpointName));
}

bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return peer.uid == ::geteuid();
}

}  // namespace

QString PrintServerLockFile(const QString& folder) {
  return QDir(folder).absoluteFilePath(QLatin1String(kLockName));
}

QString PrintServerEndpoint(const QString& folder) {
  return QDir(folder).absoluteFilePath(QLatin1String(kEndpointName));
}

bool PrintServerAnswers(const QString& folder, int timeoutMs) {
  const int dir = OpenFolder(QDir(folder).absolutePath());
  if (dir < 0) return false;
  QLocalSocket probe;
  probe.connectToServer(Address(folder, dir));
  const bool ours = probe.waitForConnected(timeoutMs) && PeerIsThisUser(probe);
  probe.abort();
  ::close(dir);
  return ours;
}

bool PrintServerAnswers(int timeoutMs) { return PrintServerAnswers(ProgramFolder(), timeoutMs); }

PrintServerHold::PrintServerHold(QString folder) : folder_(QDir(folder).absolutePath()) {
  // A connection only shows that the server runs: it is taken and closed at
  // once, so that checks never fill the endpoint's queue of connections.
  QObject::connect(&endpoint_, &QLocalServer::newConnection, [this] {
    while (QLocalSocket* s = endpoint_.nextPendingConnection()) {
      s->abort();
      s->deleteLater();
    }
  });
}

PrintServerHold::~PrintServerHold() { Release(); }

void PrintServerHold::Release() {
  endpoint_.close();  // removes the endpoint while the lock still keeps others out
  if (lock_ >= 0) ::close(lock_);
  if (dir_ >= 0) ::close(dir_);
  lock_ = dir_ = -1;
}

PrintServerHold::Outcome PrintServerHold::Fail(const QString& why) {
  Release();
  error_ = msg::ServerCannotStart(why);
  return Outcome::CannotStart;
}

PrintServerHold::Outcome PrintServerHold::Take(int waitMs) {
  dir_ = OpenFolder(folder_);
  if (dir_ < 0) return Fail(msg::FolderCannotOpen(folder_, SystemError()));
  const QString lockFile = PrintServerLockFile(folder_);
  lock_ = ::openat(dir_, kLockName, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_ < 0) return Fail(msg::LockFileCannotOpen(lockFile, SystemError()));
  QElapsedTimer waited;
  waited.start();
  while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      return Fail(msg::LockFileCannotLock(lockFile, SystemError()));
    if (PrintServerAnswers(folder_, 200)) {
      Release();
      return Outcome::AnotherServes;
    }
    if (waited.elapsed() > waitMs)
      return Fail(msg::LockHeldByAnother(lockFile, PrintServerEndpoint(folder_)));
    QThread::msleep(100);
  }
  return Listen();
}

// Holding the lock, no other server of the folder lives: a socket at the
// endpoint's name is one that a killed server left, or not a server's at all.
PrintServerHold::Outcome PrintServerHold::Listen() {
  const QString path = PrintServerEndpoint(folder_);
  struct stat st {};
  if (::fstatat(dir_, kEndpointName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISSOCK(st.st_mode)) return Fail(msg::EndpointInTheWay(path));
    if (::unlinkat(dir_, kEndpointName, 0) != 0)
      return Fail(msg::EndpointCannotRemove(path, SystemError()));
  }
  endpoint_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!endpoint_.listen(Address(folder_, dir_)))
    return Fail(msg::CannotListen(path, endpoint_.errorString()));
  return Outcome::Holding;
}

}  // namespace platform
