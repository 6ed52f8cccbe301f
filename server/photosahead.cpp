/*
 * Prepares upcoming rows' photographs on worker threads. Start records the row, the job and a
 * stamp of the photo file, then queues the preparation; Take hands the result over only when all
 * three still match. Workers start on the first Start. ahead_ is touched only by the public
 * methods, while tasks share only tasks_, which is guarded by mutex_.
 */
#include "server/photosahead.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>

namespace server {

PhotosAhead::FileStamp PhotosAhead::StampOf(const QString& path) {
  struct stat st {};
  // An empty path or a file that stat cannot read gives a stamp with exists false, which matches
  // only another missing file.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true,
          qint64(st.st_size),
          qint64(st.st_ino),
          qint64(st.st_dev),
          qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool PhotosAhead::Holds(int kimlik) const {
  return std::any_of(ahead_.begin(), ahead_.end(),
                     [kimlik](const Ahead& a) { return a.kimlik == kimlik; });
}

PhotosAhead::~PhotosAhead() {
  // Preparations are awaited first. Stopping then lets each worker drain tasks_ and return, since
  // Work exits only on an empty queue.
  Clear();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PhotosAhead::Run(std::function<void()> task) {
  if (workers_.empty())
    for (int i = 0; i < kRows; ++i) workers_.emplace_back([this] { Work(); });
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void PhotosAhead::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void PhotosAhead::Start(int kimlik, printjob::RowCopy row, const TServerJob& job) {
  // The task sits in a shared_ptr because std::function needs a copyable callable. The worker
  // prepares its own copies of job and row.
  auto prepare = std::make_shared<std::packaged_task<Prepared()>>([job, row]() mutable {
    Prepared p{job, {}, false};
    try {
      PreparePhoto(p.job, row, p.view, QString());
      p.ok = true;
    } catch (...) {
      // Prepared again at its turn, where the failure is reported.
      p = Prepared{};
    }
    return p;
  });
  ahead_.push_back(Ahead{kimlik, std::move(row), job, StampOf(job.yol), prepare->get_future()});
  Run([prepare] { (*prepare)(); });
}

bool PhotosAhead::Take(int kimlik, const printjob::RowCopy& row, TServerJob& job,
                       WorkingView& view) {
  if (!Holds(kimlik)) return false;
  // Holds has just found kimlik, so this loop stops before the deque runs out. Each earlier
  // preparation is awaited before it is dropped.
  while (ahead_.front().kimlik != kimlik) {
    ahead_.front().prepared.wait();
    ahead_.pop_front();
  }
  Ahead a = std::move(ahead_.front());
  ahead_.pop_front();
  Prepared p = a.prepared.get();
  if (!p.ok || !(a.row == row) || !(a.job == job) || !(a.photo == StampOf(job.yol))) return false;
  job = std::move(p.job);
  view = std::move(p.view);
  return true;
}

void PhotosAhead::Clear() {
  for (Ahead& a : ahead_) a.prepared.wait();
  ahead_.clear();
}

}  // namespace server
