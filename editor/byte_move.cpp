#include "editor/byte_move.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "editor/every_core.h"

namespace mirelta {

namespace {

/// Moves shorter than this go to one memmove: starting a thread costs tens of microseconds.
constexpr std::size_t kSplitFrom = std::size_t{32} << 20;
/// Split moves are by at most this many bytes: each part keeps a copy of the bytes its
/// neighbour overwrites.
constexpr std::size_t kLongestShift = std::size_t{64} << 10;

}  // namespace

void MoveBytes(char* to, const char* from, std::size_t count) {
  const std::size_t shift = to > from ? static_cast<std::size_t>(to - from)
                                      : static_cast<std::size_t>(from - to);
  const std::size_t parts = CoreCount();
  if (count < kSplitFrom || shift == 0 || shift > kLongestShift || parts == 1) {
    std::memmove(to, from, count);
    return;
  }
  // The parts start at multiples of `grain`, one per core. Moving right, a part writes over the
  // first `shift` bytes of the next one, so each part's first bytes are copied aside before any
  // part starts, and a part moves the rest itself and then puts its copy in place; moving left,
  // the same holds for each part's last bytes. A part thus touches only its own destination.
  const bool right = to > from;
  const std::size_t grain = (count + parts - 1) / parts;
  const std::size_t grains = (count + grain - 1) / grain;
  std::unique_ptr<char[]> edges;
  try {
    edges = std::make_unique_for_overwrite<char[]>(grains * shift);
  } catch (const std::bad_alloc&) {
    std::memmove(to, from, count);
    return;
  }
  for (std::size_t i = 0; i < grains; ++i) {
    const std::size_t end = std::min(count, (i + 1) * grain);
    std::memcpy(edges.get() + i * shift, right ? from + i * grain : from + end - shift, shift);
  }
  OnEveryCore(count, grain, [&](std::size_t begin, std::size_t end) {
    if (right) {
      std::memmove(to + begin + shift, from + begin + shift, end - begin - shift);
      std::memcpy(to + begin, edges.get() + begin / grain * shift, shift);
    } else {
      std::memmove(to + begin, from + begin, end - begin - shift);
      std::memcpy(to + end - shift, edges.get() + (end - 1) / grain * shift, shift);
    }
  });
}

}  // namespace mirelta
