/*
 * Runs each decoding on its own thread and keeps the future together with its path and whole flag.
 * Take finds the first matching entry, removes it and waits for it; Clear and the destructor wait
 * out every entry left.
 */
#include "station/editor/photoprefetch.h"

#include <chrono>

#include "station/editor/photocellmodel.h"

namespace station {

void PhotoPrefetch::Start(const QString& path, bool whole) {
  // std::launch::async forces a new thread. Starting the same path twice keeps both entries.
  entries_.push_back({path, whole, std::async(std::launch::async, DecodeCellPhoto, path, whole)});
}

std::optional<imaging::Image> PhotoPrefetch::Take(const QString& path, bool whole,
                                                  const std::function<void()>& while_waiting) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->path != path || it->whole != whole) continue;
    std::future<imaging::Image> picture = std::move(it->picture);
    // The entry is removed before waiting, so a failing get does not leave it behind.
    entries_.erase(it);
    using namespace std::chrono_literals;
    // With a callback the wait polls every 5 ms and runs the callback between polls; without one
    // it blocks in one-hour waits. get rethrows the worker's exception.
    while (picture.wait_for(while_waiting ? 5ms : 1h) != std::future_status::ready)
      if (while_waiting) while_waiting();
    return picture.get();
  }
  return std::nullopt;
}

void PhotoPrefetch::Clear() {
  for (Entry& e : entries_)
    if (e.picture.valid()) e.picture.wait();
  entries_.clear();
}

}  // namespace station
