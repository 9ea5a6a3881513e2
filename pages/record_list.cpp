#include "pages/record_list.h"

#include <algorithm>

namespace mirelta {

namespace {

char Folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::string FoldedCopy(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), Folded);
  return folded;
}

/// The bytes of a name or description as a record's line holds them: a tab or line break
/// would part its fields, so each becomes a blank.
void AppendField(std::string& to, std::string_view field) {
  const std::size_t at = to.size();
  to.append(field);
  std::replace_if(to.begin() + static_cast<std::ptrdiff_t>(at), to.end(),
                  [](char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }, ' ');
}

}  // namespace

void RecordList::Add(std::string_view name, std::int64_t length, std::string_view description) {
  const std::size_t at = text_.size();
  AppendField(text_, name);
  nameLengths_.push_back(static_cast<std::int32_t>(text_.size() - at));
  text_ += '\t';
  AppendField(text_, description);
  text_ += '\n';
  const std::size_t foldedAt = folded_.size();
  folded_.append(text_, at);
  std::transform(folded_.begin() + static_cast<std::ptrdiff_t>(foldedAt), folded_.end(),
                 folded_.begin() + static_cast<std::ptrdiff_t>(foldedAt), Folded);
  starts_.push_back(text_.size());
  lengths_.push_back(length);
  matchesValid_ = false;
}

std::string_view RecordList::Name(Index record) const {
  return std::string_view(text_).substr(starts_[record], nameLengths_[record]);
}

std::string_view RecordList::Description(Index record) const {
  const std::size_t from = starts_[record] + nameLengths_[record] + 1;
  return std::string_view(text_).substr(from, starts_[record + 1] - 1 - from);
}

RecordList::Index RecordList::Find(std::string_view name) const {
  for (Index record = 0; record < Count(); ++record) {
    if (Name(record) == name) return record;
  }
  return Count();
}

bool RecordList::Holds(Index record, std::string_view folded) const {
  const std::string_view line =
      std::string_view(folded_).substr(starts_[record], starts_[record + 1] - 1 - starts_[record]);
  return line.find(folded) != std::string_view::npos;
}

const std::vector<RecordList::Index>& RecordList::Filter(std::string_view filter) {
  const std::string folded = FoldedCopy(filter);
  // A filter with a tab or line break would match across fields or records: it holds none.
  const bool plain = folded.find_first_of("\t\n") == std::string::npos;
  if (matchesValid_ && folded == lastFilter_) return matches_;
  const bool narrows = matchesValid_ && folded.find(lastFilter_) != std::string::npos;
  std::vector<Index> found;
  if (!plain) {
    // Nothing matches.
  } else if (folded.empty()) {
    found.resize(Count());
    for (Index record = 0; record < Count(); ++record) found[record] = record;
  } else if (narrows) {
    // What holds the longer filter holds the shorter one: look among the last matches only.
    std::ranges::copy_if(matches_, std::back_inserter(found),
                         [&](Index record) { return Holds(record, folded); });
  } else {
    // One search over all the records (glibc's memchr and memcmp at their speed); after a hit,
    // on from the next record, found by stepping from the last hit's record: the hits come in
    // order, and dense ones are a step or two apart.
    const std::string_view all(folded_);
    Index record = 0;
    for (std::size_t hit = all.find(folded); hit != std::string_view::npos;
         hit = all.find(folded, starts_[record + 1])) {
      constexpr Index kSteps = 8;
      Index step = 0;
      while (step < kSteps && starts_[record + 1] <= hit) {
        ++record;
        ++step;
      }
      if (starts_[record + 1] <= hit) {
        record = static_cast<Index>(std::upper_bound(starts_.begin() + record, starts_.end(), hit) -
                                    starts_.begin() - 1);
      }
      found.push_back(record);
    }
  }
  matches_ = std::move(found);
  lastFilter_ = plain ? folded : std::string();
  matchesValid_ = plain;
  return matches_;
}

}  // namespace mirelta
