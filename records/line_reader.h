// The lines of a text that comes as a stream of blocks, one at a time and numbered, so that a
// reader of GenBank or EMBL holds no more of a file than the line it reads. A line that lies in
// one block is a view of it; one that runs across blocks is joined in a string of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mirelta::records {

class LineReader {
 public:
  /// Gives the next block of the text; an empty one at its end.
  using NextBlock = std::function<std::string_view()>;

  explicit LineReader(NextBlock nextBlock) : nextBlock_(std::move(nextBlock)) {}

  /// The next line, without its LF and a CR before it, valid until the next call; false at the
  /// end of the text. A text that ends without LF still ends its last line.
  bool Next(std::string_view& line);
  /// Makes the next call of Next give the line it gave last once more (after a true Next only).
  void PutBack() { repeat_ = true; }
  /// The number of the line Next gave last, from 1.
  std::uint64_t number() const { return number_; }
  /// False while no block read so far holds a NUL byte: then no line holds one.
  bool sawNul() const { return sawNul_; }

 private:
  /// The next block into block_; false at the end of the text.
  bool Refill();

  NextBlock nextBlock_;
  std::string_view block_;  // what is left of the block read last
  std::string joined_;      // a line that ran across blocks
  std::string_view line_;   // the line given last
  std::uint64_t number_ = 0;
  bool repeat_ = false;
  bool ended_ = false;
  bool sawNul_ = false;
};

}  // namespace mirelta::records
