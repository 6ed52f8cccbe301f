#pragma once

// A small disk of a test's own: a size-limited tmpfs mounted on a folder
// (this needs root), unmounted again when the object goes, and a ballast
// file on it that takes its room at will. The machine is left as it was.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace testsupport {

class SmallDisk {
 public:
  // Mounts a tmpfs of megabytes on folder (made when missing; it should be
  // empty, as the mount hides what it holds).
  SmallDisk(const QString& folder, int megabytes) : folder_(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
    if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.constData()) == 0)
      mounted_ = true;
    else
      why_ = QString("a tmpfs cannot be mounted on %1 (%2); it needs root")
                 .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  }
  ~SmallDisk() {
    if (!mounted_) return;
    Unballast();
    // Lazily, should a file on it still be open.
    umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  [[nodiscard]] bool Mounted() const { return mounted_; }
  // Why the disk could not be mounted.
  [[nodiscard]] QString Why() const { return why_; }

  [[nodiscard]] qint64 Free() const {
    struct statvfs s {};
    if (statvfs(QFile::encodeName(folder_).constData(), &s) != 0) return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
  }

  // Grows or shrinks the ballast so that about bytes of the disk stay free
  // (none is left when that much is free without it).
  void LeaveFree(qint64 bytes) {
    const QByteArray path = QFile::encodeName(Ballast());
    struct stat st {};
    const qint64 held = stat(path.constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : 0;
    const qint64 size = Free() + held - bytes;
    if (size <= 0) return Unballast();
    const int fd = open(path.constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    // A disk that fills meanwhile leaves the ballast as it is.
    const bool done = size < held ? ftruncate(fd, size) == 0 : posix_fallocate(fd, 0, size) == 0;
    (void)done;
    close(fd);
  }
  void Unballast() { QFile::remove(Ballast()); }

 private:
  [[nodiscard]] QString Ballast() const { return QDir(folder_).filePath("ballast.bin"); }
  QString folder_;
  bool mounted_ = false;
  QString why_;
};

}  // namespace testsupport
