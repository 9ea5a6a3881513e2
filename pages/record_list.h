// The records of a file as the Open Record dialog lists them (name, length, description), and
// the filter that narrows them as the user types. A list of a million reads is held packed:
// the names and descriptions in one block, and a second block folded to lower case that the
// filter reads with one search over all of it, so that a keystroke costs a pass over some
// tens of megabytes, not a million string compares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelta {

class RecordList {
 public:
  using Index = std::uint32_t;

  RecordList() = default;

  /// Appends a record; a name or description holds no line break (any is read as a blank).
  void Add(std::string_view name, std::int64_t length, std::string_view description);
  Index Count() const { return static_cast<Index>(lengths_.size()); }

  std::string_view Name(Index record) const;
  std::int64_t Length(Index record) const { return lengths_[record]; }
  std::string_view Description(Index record) const;
  /// The record named `name` exactly, or Count() when there is none.
  Index Find(std::string_view name) const;

  /// The records whose name or description holds `filter`, letters compared without case,
  /// in the list's order; every record for an empty filter. A filter that extends the last
  /// one looks only among that one's records.
  const std::vector<Index>& Filter(std::string_view filter);

 private:
  /// Whether the folded text of `record` holds `folded`.
  bool Holds(Index record, std::string_view folded) const;

  // Record i is text_[starts_[i], starts_[i + 1]) as name, a tab, description and a line feed;
  // folded_ is the same bytes with ASCII letters in lower case.
  std::string text_;
  std::string folded_;
  std::vector<std::uint64_t> starts_{0};
  std::vector<std::int32_t> nameLengths_;
  std::vector<std::int64_t> lengths_;
  std::string lastFilter_;
  std::vector<Index> matches_;
  bool matchesValid_ = false;
};

}  // namespace mirelta
