#include "editor/byte_move.h"

#include "editor/every_core.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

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
  // Part i moves bytes [begin_i, end_i) of the source. Moving right, part i writes over the
  // first `shift` bytes of part i + 1, so each part's first bytes are copied aside beforehand
  // and it moves the rest itself, then puts the copy in place; moving left, the same holds for
  // each part's last bytes.
  const std::size_t step = count / parts;
  const bool right = to > from;
  std::vector<std::string> edges;
  try {
    edges.reserve(parts);
    for (std::size_t i = 0; i < parts; ++i) {
      const std::size_t begin = i * step;
      const std::size_t end = i + 1 == parts ? count : begin + step;
      edges.emplace_back(right ? from + begin : from + end - shift, shift);
    }
  } catch (const std::bad_alloc&) {
    std::memmove(to, from, count);
    return;
  }
  auto movePart = [&](std::size_t i) {
    const std::size_t begin = i * step;
    const std::size_t end = i + 1 == parts ? count : begin + step;
    if (right) {
      std::memmove(to + begin + shift, from + begin + shift, end - begin - shift);
      std::memcpy(to + begin, edges[i].data(), shift);
    } else {
      std::memmove(to + begin, from + begin, end - begin - shift);
      std::memcpy(to + end - shift, edges[i].data(), shift);
    }
  };
  // A part whose thread cannot start is moved here: a move, once begun, always ends.
  std::vector<std::jthread> helpers;
  for (std::size_t i = 1; i < parts; ++i) {
    try {
      helpers.emplace_back(movePart, i);
    } catch (const std::exception&) {
      movePart(i);
    }
  }
  movePart(0);
}

}  // namespace mirelta
