// Moving the bytes after an edit point, split among threads when long: every byte lands where
// one memmove would put it, both ways, at every distance.
#include "editor/byte_move.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace mirelta {
namespace {

struct Move {
  const char* name;
  std::size_t count;
  std::ptrdiff_t shift;  // > 0: to the right (an insertion), < 0: to the left (a deletion)
};

constexpr std::size_t kLong = (std::size_t{32} << 20) + 12'345;  // split, and not evenly

TEST(MoveBytes, PutsEveryByteWhereMemmoveWould) {
  const Move moves[] = {
      {"a typed letter", kLong, 1},
      {"a deleted letter", kLong, -1},
      {"a pasted word", kLong + 3, 17},
      {"a deleted word", kLong + 3, -17},
      {"the longest split move right", kLong, 64 << 10},
      {"the longest split move left", kLong, -(64 << 10)},
      {"a longer move right, in one piece", kLong, (64 << 10) + 1},
      {"a short text", 1000, 1},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    const std::size_t room = static_cast<std::size_t>(move.shift < 0 ? -move.shift : move.shift);
    std::string bytes(move.count + room, '\0');
    // Bytes that differ from their neighbours, so a part moved by a wrong distance shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    std::string expected = bytes;
    const std::size_t from = move.shift > 0 ? 0 : room;
    const std::size_t to = move.shift > 0 ? room : 0;
    std::memmove(expected.data() + to, expected.data() + from, move.count);
    MoveBytes(bytes.data() + to, bytes.data() + from, move.count);
    EXPECT_TRUE(bytes == expected);
  }
}

}  // namespace
}  // namespace mirelta
