// Columns and blanks of the lines of GenBank and EMBL files, with Python's rules for slices and
// strip(), in which Biopython's reader is written: a slice past a line's end is empty, not an
// error.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace mirelta::records {

/// Python's whitespace among the ASCII bytes: blank, tab to CR, and the separators 0x1C-0x1F.
inline bool IsBlank(char letter) {
  return letter == ' ' || (letter >= '\t' && letter <= '\r') ||
         (letter >= '\x1c' && letter <= '\x1f');
}

inline std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view Trim(std::string_view text) {
  text = TrimEnd(text);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

/// Columns [from, to) of `line`, 0-based, as much of them as it has.
inline std::string_view Columns(std::string_view line, std::size_t from,
                                std::size_t to = std::string_view::npos) {
  if (from >= line.size() || to <= from) return {};
  return line.substr(from, to - from);
}

/// The words of `text` between blanks.
inline std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

inline bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char letter : text) {
    if (letter < '0' || letter > '9') return false;
  }
  return true;
}

}  // namespace mirelta::records
