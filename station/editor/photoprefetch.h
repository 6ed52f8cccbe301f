#pragma once

#include <QString>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "imaging/image.h"

namespace station {

// Decodes the photographs of a group on worker threads before the cells ask
// for them. A cell that finds its photograph here takes exactly the picture
// it would have decoded itself (DecodeCellPhoto), so the cells show and
// record the same as when they load one by one.
class PhotoPrefetch {
 public:
  PhotoPrefetch() = default;
  PhotoPrefetch(const PhotoPrefetch&) = delete;
  PhotoPrefetch& operator=(const PhotoPrefetch&) = delete;
  ~PhotoPrefetch() { Clear(); }

  // Starts decoding path (whole, or as the cell's preview).
  void Start(const QString& path, bool whole);
  // The decoded picture of path, once its worker is done; while waiting,
  // while_waiting runs every few milliseconds (to let window messages
  // through). Nothing when no decoding of path was started. A decoding that
  // failed raises its imaging::ImageError here.
  std::optional<imaging::Image> Take(const QString& path, bool whole,
                                     const std::function<void()>& while_waiting = {});
  // Waits for and drops every decoding not taken.
  void Clear();

 private:
  struct Entry {
    QString path;
    bool whole = false;
    std::future<imaging::Image> picture;
  };
  std::vector<Entry> entries_;
};

}  // namespace station
