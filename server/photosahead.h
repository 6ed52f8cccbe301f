#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "printjob/row.h"
#include "server/preparephoto.h"
#include "server/serverjob.h"

namespace server {

// The photographs of the queue rows that a run prints next, prepared on
// worker threads while the current page is composed and spooled. A
// preparation serves only the row it was made for, and only when that row
// reads at its turn exactly as it read when the preparation began, and its
// photograph file is still the very file it was (a file deleted, replaced
// or rewritten since is read again); any other row, and any preparation that
// failed, is prepared again in the plain order at its turn, so every page
// and every message is the plain order's.
class PhotosAhead {
 public:
  // How many rows are prepared ahead of the current one at most.
  static constexpr int kRows = 2;

  PhotosAhead() = default;
  PhotosAhead(const PhotosAhead&) = delete;
  PhotosAhead& operator=(const PhotosAhead&) = delete;
  ~PhotosAhead();

  [[nodiscard]] int Count() const { return int(ahead_.size()); }
  [[nodiscard]] bool Holds(int kimlik) const;
  // Starts preparing row kimlik, whose job reads as job from row.
  void Start(int kimlik, printjob::RowCopy row, const TServerJob& job);
  // The preparation of row kimlik, when it was made for the job as it reads
  // now (job, row) and succeeded: job becomes the prepared job and view its
  // photograph. False, and nothing changed, otherwise. Every preparation
  // started before it is dropped.
  bool Take(int kimlik, const printjob::RowCopy& row, TServerJob& job, WorkingView& view);
  // Drops every preparation, waiting for those under way.
  void Clear();

 private:
  struct Prepared {
    TServerJob job;
    WorkingView view;
    bool ok = false;
  };
  // What tells a file apart from the one it was: any write or replacement
  // changes one of these.
  struct FileStamp {
    bool exists = false;
    qint64 size = 0, inode = 0, device = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QString& path);
  struct Ahead {
    int kimlik = 0;
    printjob::RowCopy row;
    TServerJob job;  // as read, before the preparation
    FileStamp photo;
    std::future<Prepared> prepared;
  };
  void Run(std::function<void()> task);
  void Work();

  std::deque<Ahead> ahead_;
  // Workers that live as long as the server, one per row ahead: the memory
  // their preparations free stays theirs for the next ones, so a run of
  // many jobs does not grow the server.
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
};

}  // namespace server
