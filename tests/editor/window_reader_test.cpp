// The window reader's windows: they cover the range in order with the overlap asked for, from texts
// in one block, in pieces and made on demand; a caller that stops early waits for no more than
// a slice of the window being made, and what the text's copy throws on the worker reaches the
// caller.
#include "editor/window_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "editor/piece_table.h"
#include "editor/text_buffer.h"
#include "tests/editor/piece_table_support.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using test::Cut;
using Position = TextSource::Position;

/// `text` as a text made on demand, as a result page's view is: no bytes where they lie.
PieceTable Made(const std::string& text) {
  auto buffer = std::make_shared<MadeBuffer>(
      static_cast<Position>(text.size()),
      [&text](Position from, Position to, char* out) {
        std::memcpy(out, text.data() + from, static_cast<std::size_t>(to - from));
      });
  return PieceTable(buffer, 0, static_cast<Position>(text.size()));
}

/// Reads [from, to) of `source` whole and checks every window against `text`.
void ExpectWindowsCover(const TextSource& source, const std::string& text, Position from,
                        Position to, Position step, Position overlap) {
  WindowReader reader(source, from, to, step, overlap);
  Position fresh = from;  // the first byte no window has given yet
  int windows = 0;
  for (std::string_view window; !(window = reader.Next()).empty(); ++windows) {
    const Position start = reader.WindowStart();
    const auto size = static_cast<Position>(window.size());
    ASSERT_EQ(start, std::max(from, fresh - overlap)) << "window " << windows;
    ASSERT_GT(start + size, fresh) << "window " << windows << " brings nothing new";
    ASSERT_LE(start + size - fresh, step) << "window " << windows;
    ASSERT_EQ(window, std::string_view(text).substr(static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(size)))
        << "window " << windows << " at " << start;
    fresh = start + size;
  }
  EXPECT_EQ(fresh, std::max(from, to));
  EXPECT_TRUE(reader.Next().empty()) << "a window after the end";
}

TEST(WindowReader, WindowsCoverTheRangeWithTheOverlapAsked) {
  test::TextGenerator random(3);
  const std::string text = random.FromAlphabet("ACGT", 3000);
  const std::string big = random.FromAlphabet("ACGT", 700'001);
  const ContiguousSource whole(text);
  const PieceTable pieces = Cut(text, 7);
  const PieceTable made = Made(text);
  const ContiguousSource bigWhole(big);
  const PieceTable bigPieces = Cut(big, 300'000);
  const PieceTable bigMade = Made(big);
  struct Case {
    const char* name;
    const TextSource& source;
    const std::string& text;
  };
  const Case sources[] = {{"one block", whole, text},     {"pieces", pieces, text},
                          {"made", made, text},           {"one block, big", bigWhole, big},
                          {"pieces, big", bigPieces, big}, {"made, big", bigMade, big}};
  struct Walk {
    Position from, to, step, overlap;
  };
  for (const Case& source : sources) {
    const auto length = static_cast<Position>(source.text.size());
    // Steps of a byte or two hand a window to the worker for every byte or two: only on the
    // short text.
    const bool small = length < 10'000;
    const Walk walks[] = {{0, length, small ? 1 : 4096, 0},
                          {0, length, small ? 1 : 4096, 2},
                          {5, length - 3, small ? 64 : 65'535, 2},
                          {0, length, 1000, 19},
                          {17, length, small ? 3 : 99'999, 10},
                          {0, length, length, 5},
                          {0, length, length + 9, 0},
                          {length / 2, length / 2, 4, 1},
                          {length, length, 4, 1},
                          {0, length, 65'536, 2},
                          {100, length, 262'144, 30},
                          {3, 4, 1, 3}};
    for (const Walk& walk : walks) {
      SCOPED_TRACE(testing::Message() << source.name << ": [" << walk.from << ", " << walk.to
                                      << ") step " << walk.step << " overlap " << walk.overlap);
      ExpectWindowsCover(source.source, source.text, walk.from, walk.to, walk.step,
                         walk.overlap);
    }
  }
}

/// A text made on demand that counts the bytes it made, and takes its time over those from
/// `slowFrom` on, as a large view does.
class SlowSource final : public TextSource {
 public:
  SlowSource(Position length, Position slowFrom) : length_(length), slowFrom_(slowFrom) {}
  Position Length() const override { return length_; }
  std::string_view Span(Position, Position) const override { return "C"; }
  void Copy(Position from, Position to, char* out) const override {
    if (from >= slowFrom_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::memset(out, 'C', static_cast<std::size_t>(to - from));
    made += to - from;
  }
  mutable std::atomic<Position> made{0};

 private:
  Position length_;
  Position slowFrom_;
};

TEST(WindowReader, AReaderThatStopsEarlyWaitsForNoWholeWindow) {
  // Windows of 8 MB; the second, made ahead while the first is used, takes 2 ms for every
  // 256 KB, some 64 ms whole.
  constexpr Position kStep = Position{8} << 20;
  SlowSource source(4 * kStep, kStep);
  {
    WindowReader reader(source, 0, source.Length(), kStep);
    ASSERT_EQ(reader.Next().size(), static_cast<std::size_t>(kStep));
    // Stopped once the worker is making the second window.
    for (int wait = 0; wait < 5000 && source.made == kStep; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(source.made, kStep) << "nothing made ahead";
  }
  // What was made beyond the first window is what the worker had begun before it was stopped.
  EXPECT_LT(source.made - kStep, kStep / 2);
}

/// A text whose copy fails on every thread after its first `good` bytes.
class FailingSource final : public TextSource {
 public:
  FailingSource(Position length, Position good) : length_(length), good_(good) {}
  Position Length() const override { return length_; }
  std::string_view Span(Position, Position) const override { return "C"; }
  void Copy(Position from, Position to, char* out) const override {
    if (to > good_) throw std::bad_alloc();
    std::memset(out, 'C', static_cast<std::size_t>(to - from));
  }

 private:
  Position length_;
  Position good_;
};

TEST(WindowReader, AFailedCopyAheadReachesTheCaller) {
  FailingSource source(100, 30);
  WindowReader reader(source, 0, source.Length(), 20);
  EXPECT_EQ(reader.Next(), std::string(20, 'C'));
  EXPECT_THROW(reader.Next(), std::bad_alloc);
}

TEST(WindowReader, StopsAtAnyWindowWithAWindowMadeAhead) {
  // Stopped after each window in turn, with the next one made or in the making.
  test::TextGenerator random(8);
  const std::string text = random.FromAlphabet("ACGT", 5000);
  const PieceTable made = Made(text);
  for (int stopAfter = 0; stopAfter < 12; ++stopAfter) {
    WindowReader reader(made, 0, made.Length(), 500, 3);
    for (int window = 0; window < stopAfter; ++window) {
      const std::string_view bytes = reader.Next();
      ASSERT_EQ(bytes, std::string_view(text).substr(
                           static_cast<std::size_t>(reader.WindowStart()), bytes.size()));
    }
  }
}

}  // namespace
}  // namespace mirelta
