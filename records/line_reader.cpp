/*
 * Cuts the blocks into lines: Next gives views of the current block and copies only a line that
 * runs across blocks, while Refill fetches blocks until an empty one ends the text for good.
 */
#include "records/line_reader.h"

namespace mirelta::records {

bool LineReader::Refill() {
  while (!ended_) {
    block_ = nextBlock_();
    if (!sawNul_ && block_.find('\0') != std::string_view::npos) sawNul_ = true;
    if (!block_.empty()) return true;
    ended_ = true;
  }
  return false;
}

bool LineReader::Next(std::string_view& line) {
  if (repeat_) {
    repeat_ = false;
    line = line_;
    return true;
  }
  if (block_.empty() && !Refill()) return false;
  std::size_t end = block_.find('\n');
  if (end != std::string_view::npos) {
    line_ = block_.substr(0, end);
    block_.remove_prefix(end + 1);
  } else {
    // Saved before Refill replaces the block: "ab" followed by "c\nd" gives "abc" and leaves "d".
    joined_.assign(block_);
    block_ = {};
    while (Refill()) {
      end = block_.find('\n');
      joined_.append(block_.substr(0, end));
      if (end != std::string_view::npos) {
        block_.remove_prefix(end + 1);
        break;
      }
      block_ = {};
    }
    line_ = joined_;
  }
  // Done after the joining, so a CR and LF split between two blocks are still both removed.
  if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  ++number_;
  line = line_;
  return true;
}

}  // namespace mirelta::records
