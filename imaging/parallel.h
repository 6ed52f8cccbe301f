#pragma once

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace imaging::detail {

// Runs body(begin, end) over 0..count in a few bands on separate threads when
// the work is large enough to pay for them; bands never overlap.
inline void ParallelBands(int count, long long work, const std::function<void(int, int)>& body) {
  constexpr long long kMinWorkPerThread = 1 << 20;
  const int hw = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = static_cast<int>(
      std::clamp<long long>(work / kMinWorkPerThread, 1, std::min({hw, 8, std::max(1, count)})));
  if (threads <= 1) {
    body(0, count);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  const int band = (count + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int begin = t * band, end = std::min(count, begin + band);
    if (begin < end) pool.emplace_back(body, begin, end);
  }
  body(0, std::min(count, band));
  for (auto& th : pool) th.join();
}

}  // namespace imaging::detail
