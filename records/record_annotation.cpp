/*
 * Builds a record's title from its id and description, without repeating an id that is already the
 * description's first word.
 */
#include "records/record_annotation.h"

#include <string_view>

namespace mirelta::records {

std::string RecordAnnotation::Title() const {
  if (description.empty()) return id;
  const std::string_view text = description;
  const std::size_t wordStart = text.find_first_not_of(" \t\v\f");
  if (wordStart != std::string_view::npos) {
    // When no blank follows the word, the count is still large enough for substr to take all the
    // rest.
    const std::string_view word =
        text.substr(wordStart, text.find_first_of(" \t\v\f", wordStart) - wordStart);
    if (word == id) return description;
  }
  return id + " " + description;
}

}  // namespace mirelta::records
