/*
 * Cuts a range into grain-aligned shares, running the first on the calling thread.
 */
#include "base/every_core.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace mirelta {

std::size_t CoreCount() {
  // hardware_concurrency() may give 0 for unknown, which becomes 1.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

void OnEveryCore(std::size_t count, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t parts = CoreCount();
  // Rounded up: 40 MB over 8 cores with a 2 MB grain gives 6 MB shares, so seven parts.
  const std::size_t share = (count / parts + grain - 1) / grain * grain;
  // A zero share (count below parts) would keep the loop below from advancing.
  if (parts == 1 || share == 0) {
    work(0, count);
    return;
  }
  // Each jthread joins when destroyed, so returning waits for the helpers.
  std::vector<std::jthread> helpers;
  for (std::size_t begin = share; begin < count; begin += share) {
    const std::size_t end = std::min(count, begin + share);
    try {
      helpers.emplace_back(work, begin, end);
    } catch (const std::exception&) {
      work(begin, end);  // no thread to spare, or no memory for one: work once begun always ends
    }
  }
  work(0, std::min(count, share));
}

}  // namespace mirelta
